#include "ui/BarProgress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <limits>

namespace morvalen {

namespace {

constexpr qint64 largestBarFigure = std::numeric_limits<int>::max();
constexpr qint64 paintEveryMs = 50;

}  // namespace

BarProgress::BarProgress(QProgressBar* bar) : bar_(bar) {
    sincePainted_.start();
}

void BarProgress::setRange(qint64 minimum, qint64 maximum) {
    minimum_ = minimum;
    scale_ = 1;
    if (minimum >= 0 && maximum <= largestBarFigure) {
        bar_->setRange(static_cast<int>(minimum), static_cast<int>(maximum));
    } else {
        scale_ = (maximum - minimum) / largestBarFigure + 1;
        bar_->setRange(0, static_cast<int>((maximum - minimum) / scale_));
    }
    keepPainted(true);
}

void BarProgress::setPosition(qint64 position) {
    const int value = scale_ == 1 && minimum_ >= 0 ? static_cast<int>(position)
                                                   : static_cast<int>((position - minimum_) / scale_);
    const bool changed = value != bar_->value();
    if (changed)
        bar_->setValue(value);
    keepPainted(changed);
}

// Painting after every block of a large copy would cost more than the copy; a few times a second is
// enough for the eye and keeps the window responsive to the window system.
void BarProgress::keepPainted(bool changed) {
    if (!changed && sincePainted_.elapsed() < paintEveryMs)
        return;
    if (sincePainted_.elapsed() < paintEveryMs && changed && bar_->maximum() > 1000)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePainted_.restart();
}

}  // namespace morvalen

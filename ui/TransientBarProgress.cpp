/*
 * Passes reports on to a BarProgress that drives the same bar, after making sure that the bar is
 * shown.
 */
#include "ui/TransientBarProgress.h"

#include <QProgressBar>

namespace morvalen {

TransientBarProgress::TransientBarProgress(QProgressBar* bar) : bar_(bar), progress_(bar) {}

void TransientBarProgress::setRange(qint64 minimum, qint64 maximum) {
    // Must come before the real range, because appearing resets the range to 0, 0.
    appear();
    progress_.setRange(minimum, maximum);
}

void TransientBarProgress::setPosition(qint64 position) {
    appear();
    progress_.setPosition(position);
}

void TransientBarProgress::finish() {
    bar_->hide();
}

void TransientBarProgress::appear() {
    if (!bar_->isHidden())
        return;
    bar_->setRange(0, 0);
    bar_->show();
}

}  // namespace morvalen

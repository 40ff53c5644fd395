#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

#include "ui/Look.h"

namespace morvalen {

namespace {

QWidget* activeParent() {
    return QApplication::activeWindow();
}

// Qt makes a box as wide as its text and its title, not counting the title bar's buttons, so the
// title of a short message would be cut.
void makeRoomForTitle(QMessageBox& box) {
    constexpr int titleBarButtons = 100;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int width = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + titleBarButtons;
    grid->addItem(new QSpacerItem(width, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

void dress(QMessageBox& box, const QString& text) {
    box.setText(text);
    box.setFont(windowFont());
    box.setLayoutDirection(Qt::RightToLeft);
    makeRoomForTitle(box);
}

}  // namespace

MessageDialogs::MessageDialogs(const QString& title) : title_(title) {}

void MessageDialogs::inform(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title_, QString(), QMessageBox::Ok, activeParent());
    dress(box, text);
    box.exec();
}

bool MessageDialogs::ask(const QString& text, DialogIcon icon) {
    const QMessageBox::Icon shown = icon == DialogIcon::Error ? QMessageBox::Critical : QMessageBox::Warning;
    QMessageBox box(shown, title_, QString(), QMessageBox::Yes | QMessageBox::No, activeParent());
    dress(box, text);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace morvalen

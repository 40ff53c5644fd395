#include "ui/MessageDialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/Look.h"

namespace {

QWidget* activeParent() {
    return QApplication::activeWindow();
}

void dress(QMessageBox& box, const QString& text) {
    box.setText(text);
    box.setFont(windowFont());
    box.setLayoutDirection(Qt::RightToLeft);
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

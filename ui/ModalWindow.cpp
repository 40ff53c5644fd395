#include "ui/ModalWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

ModalWindow::ModalWindow(TitleButtons buttons) : buttons_(buttons) {}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        event->ignore();
    else
        QDialog::keyPressEvent(event);
}

void ModalWindow::closeEvent(QCloseEvent* event) {
    if (buttons_ == TitleButtons::CloseOnly)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

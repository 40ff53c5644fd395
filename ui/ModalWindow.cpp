#include "ui/ModalWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

ModalWindow::ModalWindow(TitleButtons buttons) : buttons_(buttons) {
    setWindowModality(Qt::ApplicationModal);
}

// Unlike QDialog::exec, a window that closes already while it is being shown (its opening work may
// keep the screen painted, which runs pending events) does not leave a loop waiting for nothing.
// Raised, because a window made before the others would otherwise open beneath them where no window
// manager raises it.
void ModalWindow::showModal() {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
}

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

#include "ui/ModalWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include "ui/NativeWindowWatch.h"

namespace morvalen {

ModalWindow::ModalWindow() {
    setWindowModality(Qt::ApplicationModal);
}

// Unlike QDialog::exec, a window that closes already while it is being shown (its opening work may
// keep the screen painted, which runs pending events) does not leave a loop waiting for nothing.
// Raised, because a window made before the others would otherwise open beneath them where no window
// manager raises it.
void ModalWindow::showModal() {
    QEventLoop loop;
    const QScopedValueRollback<QEventLoop*> modal(loop_, &loop);
    show();
    raise();
    activateWindow();
    if (!isVisible())
        return;
    const NativeWindowWatch watch(
        winId(), [this] { QTimer::singleShot(0, this, &ModalWindow::nativeWindowDestroyed); });
    loop.exec(QEventLoop::DialogExec);
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        leave();
    else
        QDialog::keyPressEvent(event);
}

// The window closes, if at all, as its own command closes it.
void ModalWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (isVisible())
        leave();
}

// However the window is hidden, its modal loop ends with it; a window that the window manager only
// minimises stays open.
void ModalWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (loop_ && !event->spontaneous())
        loop_->quit();
}

void ModalWindow::leave() {
    if (back_)
        back_->click();
    else if (windowFlags().testFlag(Qt::WindowCloseButtonHint))
        closeWindow();
}

// The window closes as its way back closes it, or closes all the same, and gives up its native window, so
// that its next opening makes a new one.
void ModalWindow::nativeWindowDestroyed() {
    leave();
    if (isVisible())
        done(QDialog::Rejected);
    destroy();
}

}  // namespace morvalen

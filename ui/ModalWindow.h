#pragma once

#include <QDialog>

#include "ui/Look.h"

class QAbstractButton;
class QEventLoop;

namespace morvalen {

// A window that another opens modally. It closes through its own buttons (closeWindow). The window
// manager's close (the title bar's close button, Alt+F4) and Escape press the window's way back when it
// has one, else close a window whose title bar has a close button; a window with neither stays open.
class ModalWindow : public QDialog {
    Q_OBJECT
public:
    ModalWindow();

    // Shows the window modally and returns when it has closed: through its commands, hidden in any other
    // way, or because another program destroyed its native window.
    void showModal();
    void closeWindow() { done(QDialog::Accepted); }

protected:
    // The button that leaves the window and does nothing else. While it is disabled, as while work runs,
    // the window manager's close and Escape do nothing either.
    void setBackButton(QAbstractButton* button) { back_ = button; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void leave();
    void nativeWindowDestroyed();

    QAbstractButton* back_ = nullptr;  // a child of the window
    QEventLoop* loop_ = nullptr;       // while shown modally
};

}  // namespace morvalen

#pragma once

#include <QDialog>

#include "ui/Look.h"

// A window that another opens modally. It closes through its own buttons (closeWindow), or through the
// title bar's close button when it has one; Escape does not close it.
class ModalWindow : public QDialog {
    Q_OBJECT
public:
    explicit ModalWindow(TitleButtons buttons = TitleButtons::None);

    // Shows the window modally and returns when it has closed.
    void showModal();
    void closeWindow() { done(QDialog::Accepted); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TitleButtons buttons_;
};

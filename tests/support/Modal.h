#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

// Drives a window while another opens it modally: once `window` is shown, `drive` runs; should the
// window still be open afterwards, it is closed, so a failing test never hangs.
inline void whenShown(QDialog* window, std::function<void()> drive) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, window, drive] {
        if (!window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        drive();
        if (window->isVisible())
            window->done(QDialog::Rejected);
    });
    timer->start();
}

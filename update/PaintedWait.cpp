/*
 * Runs a local event loop until a single-shot timer quits it, leaving user input queued.
 */
#include "update/PaintedWait.h"

#include <QEventLoop>
#include <QTimer>

namespace morvalen {

void waitKeepingWindowsPainted(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace morvalen

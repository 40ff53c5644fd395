/*
 * Blocks until something quits the given loop: the null button text leaves the dialog without a
 * cancel button, and returning from the function destroys the dialog.
 */
#include "ui/BusyLoop.h"

#include <QEventLoop>
#include <QProgressDialog>

namespace morvalen {

void runBusy(QEventLoop& loop, QWidget* window, const QString& title) {
    QProgressDialog progress(QStringLiteral("آماده سازي تصوير"), QString(), 0, 0, window);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace morvalen

#include "pictures/SaveAsFile.h"

#include <QEventLoop>
#include <QProgressDialog>

#include "pictures/PictureView.h"

namespace {

void waitForFullPicture(PictureView& view) {
    view.requestFullPicture();
    if (view.hasFullPicture() || !view.isDecoding())
        return;
    QProgressDialog progress(QStringLiteral("آماده سازي تصوير"), QString(), 0, 0, view.window());
    progress.setWindowTitle(QStringLiteral("ذخيره بصورت فايل"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    QEventLoop loop;
    QObject::connect(&view, &PictureView::decodeFinished, &loop, [&] {
        if (view.hasFullPicture() || !view.isDecoding())
            loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void saveAsFile(PictureView& view, FileDialogs& dialogs) {
    const QString path = view.ExecuteSaveDialog(dialogs);
    if (path.isEmpty())
        return;
    waitForFullPicture(view);
    view.SaveToFile(path);
}

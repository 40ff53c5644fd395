/*
 * Saves a view's full picture, asking for the path before waiting, so that cancelling starts no
 * decode.
 */
#include "pictures/SaveAsFile.h"

#include <QEventLoop>

#include "pictures/PictureView.h"
#include "ui/BusyLoop.h"

namespace morvalen {

void waitForFullPicture(PictureView& view) {
    view.requestFullPicture();
    // With no decode running, no signal would come to end the loop below.
    if (view.hasFullPicture() || !view.isDecoding())
        return;
    QEventLoop loop;
    // One decode may end while another still runs, so the state is checked at each signal.
    QObject::connect(&view, &PictureView::decodeFinished, &loop, [&] {
        if (view.hasFullPicture() || !view.isDecoding())
            loop.quit();
    });
    runBusy(loop, view.window(), QStringLiteral("ذخيره بصورت فايل"));
}

void saveAsFile(PictureView& view, FileDialogs& dialogs) {
    const QString path = view.ExecuteSaveDialog(dialogs);
    if (path.isEmpty())
        return;
    waitForFullPicture(view);
    view.SaveToFile(path);
}

}  // namespace morvalen

/*
 * Asks for a path, then saves there; an empty path saves nothing.
 */
#include "ui/SaveAsFile.h"

#include "ui/PictureView.h"

void saveAsFile(PictureView& view, FileDialogs& dialogs) {
    const QString path = view.ExecuteSaveDialog(dialogs);
    if (path.isEmpty())
        return;
    view.SaveToFile(path);
}

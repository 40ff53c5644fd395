#pragma once

#include "ui/ModalWindow.h"

class QMenu;

namespace morvalen {

class FileDialogs;
class PictureView;

// A shown picture at full size over the screen's work area, with scroll bars when it is larger; its
// menu saves it as a file.
class TFormFullScreen : public ModalWindow {
    Q_OBJECT
public:
    explicit TFormFullScreen(FileDialogs& fileDialogs);

    PictureView* ImageEnDBVect1;
    QMenu* PopupMenu1;

    // Shows the source's picture and opens the window modally; a source that shows nothing opens
    // nothing.
    void showPicture(const PictureView& source);
    void saveAsFileClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillWorkArea();

    FileDialogs& fileDialogs_;
};

}  // namespace morvalen

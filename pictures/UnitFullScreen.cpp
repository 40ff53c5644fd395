#include "pictures/UnitFullScreen.h"

#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "pictures/PictureView.h"
#include "pictures/SaveAsFile.h"
#include "ui/ErrorHandler.h"

namespace morvalen {

TFormFullScreen::TFormFullScreen(FileDialogs& fileDialogs) : fileDialogs_(fileDialogs) {
    setObjectName(QStringLiteral("FormFullScreen"));
    dressWindow(this, QStringLiteral("نمايش تصوير بصورت تمام صفحه"), QSize(800, 600),
                TitleButtons::CloseOnly);
    // Its size is the work area's, which a window manager sets (see fillWorkArea).
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    ImageEnDBVect1 = new PictureView(this);
    ImageEnDBVect1->setObjectName(QStringLiteral("ImageEnDBVect1"));
    ImageEnDBVect1->setJpegQuality(80);
    ImageEnDBVect1->setHoverToolbar(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageEnDBVect1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* saveAsFile = PopupMenu1->addAction(QStringLiteral("ذخيره بصورت فايل"));
    saveAsFile->setObjectName(QStringLiteral("saveAsFile"));
    ImageEnDBVect1->setPopupMenu(PopupMenu1);
    connect(saveAsFile, &QAction::triggered, this, [this] { guarded([this] { saveAsFileClick(); }); });
}

// The source's pixels are shared, not copied: a decoded picture opens as it is, a preview opens at once
// while the full picture decodes in the background.
void TFormFullScreen::showPicture(const PictureView& source) {
    if (source.picture().isNull())
        return;
    ImageEnDBVect1->showCopyOf(source);
    ImageEnDBVect1->setZoom(100.0);
    showModal();
}

void TFormFullScreen::saveAsFileClick() {
    saveAsFile(*ImageEnDBVect1, fileDialogs_);
}

void TFormFullScreen::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    fillWorkArea();
}

// The frame, title bar included, covers the work area of the screen the window is on. A window manager
// frames the window only after it is shown, so its frame is unknown the first time; maximised, the manager
// fits the window frame and all. Without one, nothing maximises the window, and its own size is the work
// area less any frame.
void TFormFullScreen::fillWorkArea() {
    const QRect area = screen()->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(area.size().shrunkBy(frame));
    move(area.topLeft());
    setWindowState(Qt::WindowMaximized);
}

}  // namespace morvalen

#pragma once

#include <QImage>
#include <functional>

#include "pictures/ComparedRecord.h"
#include "pictures/PairedZoom.h"
#include "ui/ModalWindow.h"

class QLabel;
class QToolButton;

namespace morvalen {

Q_MOC_INCLUDE("pictures/PictureView.h")

class Dialogs;
class FileDialogs;
class PictureView;

// Two pictures side by side, the first on the right, each with its solar date and description under it.
// One zoom and one scroll move both; they can trade places, and Save writes the pair as one picture file.
// Each opens on its stored preview and sharpens to its full pixels in the background.
class TFormCompare : public ModalWindow {
    Q_OBJECT
public:
    // Draws the pair as one picture, the first on the right, each with its record's date and description
    // under it.
    using PairDrawing =
        std::function<QImage(const ComparedPair& records, const QImage& first, const QImage& second)>;

    TFormCompare(Dialogs& dialogs, FileDialogs& fileDialogs, PairDrawing drawPair);

    PictureView* firstView;
    PictureView* secondView;
    QLabel* firstCaption;
    QLabel* secondCaption;
    QToolButton* zoomInButton;
    QToolButton* zoomOutButton;
    QToolButton* wholeButton;
    QToolButton* swapButton;
    QToolButton* saveButton;
    QToolButton* backButton;

    // Opens the window modally on the pair, both pictures whole.
    void showPair(const ComparedPair& pair);

    void zoomInClick();
    void zoomOutClick();
    void wholeClick();
    void swapClick();
    void saveClick();
    void backClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* pictureWithCaption(PictureView*& view, QLabel*& caption);
    void showRecords();
    void applyZoom();
    void followScroll(const PictureView& leader, PictureView& follower);
    bool writePair(const QString& path);

    Dialogs& dialogs_;
    FileDialogs& fileDialogs_;
    PairDrawing drawPair_;
    ComparedPair pair_;
    PairedZoom zoom_;
    bool following_ = false;  // while one view's scroll is given to the other
};

}  // namespace morvalen

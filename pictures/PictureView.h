#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <optional>

#include "pictures/FullPicture.h"

class QIODevice;
class QMenu;
class QWidget;

namespace morvalen {

class FileDialogs;
class PictureDecoding;

// The picture view of the windows: holds one picture, draws it at a zoom (centred when smaller than
// the view, with scroll bars when larger), and moves it in and out of picture files and blob streams.
// A picture of the archive may show its stored preview first: drawn over the full picture's geometry
// (zoom, fit and scroll bars as for the full picture) until the full pixels, decoded in the background
// once the zoom asks for more detail than the preview holds, replace it. Saving writes only full pixels.
// The windows attach their own context menu and choose the JPEG quality of saved files.
class PictureView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    // Loads a picture file, turned upright; false, with the view unchanged, when it is unreadable.
    bool LoadFromFile(const QString& path);
    // Shows a picture decoded elsewhere, as a load does.
    void showPicture(QImage picture);
    // Shows a picture by its preview over the geometry of a picture of pictureSize; its full pixels come
    // from full, at once when they are decoded already.
    void showPreview(const QImage& preview, QSize pictureSize, const FullPicture& full);
    // Shows a picture without a preview once it is decoded in the background; until then the view keeps
    // what it shows, and keeps it when the blob is no picture.
    void showWhenDecoded(const FullPicture& full);
    // Shows what the source shows, sharing its pixels and the decode of its full picture.
    void showCopyOf(const PictureView& source);
    // Starts decoding the full pixels when only the preview is shown.
    void requestFullPicture();
    // False too while a picture shown when decoded is awaited: what shows until then is another one.
    bool hasFullPicture() const { return showsFull_ && !picture_.isNull() && incoming_.isNull(); }
    // Whether a decode that the view waits for runs.
    bool isDecoding() const;

    // Writes the picture blob at the stream's position; false when the view shows nothing or only a
    // preview.
    bool SaveToStreamAll(QIODevice& stream) const;
    // Shows the blob from the stream's position; false, with the view unchanged, when it is not one.
    bool LoadFromStreamAll(QIODevice& stream);
    // Asks for a target file in a save dialog that lists the writable formats; empty when cancelled.
    QString ExecuteSaveDialog(FileDialogs& dialogs) const;
    // Saves the full picture: the extension names the format, else the previous save's, else JPEG (at the
    // view's JPEG quality); false while only a preview is shown. A failed save leaves any earlier file at
    // the path whole.
    bool SaveToFile(const QString& path);
    void Clear();
    // Make the picture's width, or height, fill the view; pictures under 2 x 2 pixels keep their zoom.
    void FitToWidth();
    void FitToHeight();

    // The pixels shown: the full picture, or its preview until the full picture is decoded.
    const QImage& picture() const { return picture_; }
    // The size of the full picture.
    QSize pictureSize() const { return pictureSize_; }
    double zoom() const { return zoom_; }  // percent
    // Shows the picture, and the pictures after it, at this zoom.
    void setZoom(double percent);
    // Where the middle of the view lies on the picture, as fractions of its width and height; showing a
    // middle scrolls there, as far as the scroll bars go.
    QSizeF viewMiddle() const;
    void showMiddle(QSizeF middle);
    int jpegQuality() const { return jpegQuality_; }
    void setJpegQuality(int quality) { jpegQuality_ = quality; }
    // The menu shown on a right click (the windows' PopupMenu1); none by default.
    void setPopupMenu(QMenu* menu);
    // Whether a toolbar of viewing commands (zoom in, zoom out, fit, 100 %) shows while the mouse is over the
    // view. After its fit, each picture the view shows next is fitted too, until another zoom is chosen.
    void setHoverToolbar(bool shown) { hoverToolbarEnabled_ = shown; }

signals:
    // A decode that the view waited for has ended, its pixels shown or not.
    void decodeFinished();
    // A picture without a preview has been decoded and is shown.
    void decodedWithoutPreview(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* makeHoverToolbar();
    void showPixels(QImage pixels, QSize pictureSize, const FullPicture& full);
    void placePicture();
    void fitWhole();
    void zoomTo(double percent);
    void checkDetailLater();
    void fetchDetailIfNeeded();
    void takeDecoded(const FullPicture& picture, const std::optional<QImage>& pixels);
    void applyZoom(std::optional<double> zoom);
    int scrollBarExtent() const;
    QSize shownSize() const;
    QRect pictureRect() const;
    void updateScrollBars();

    QImage picture_;
    QSize pictureSize_;
    bool showsFull_ = true;
    FullPicture full_;      // the shown picture's full pixels while its preview is shown
    FullPicture incoming_;  // a picture without a preview, shown once decoded
    PictureDecoding* decoding_;
    bool detailCheckQueued_ = false;
    double zoom_ = 100.0;
    bool fitsEachPicture_ = false;
    int jpegQuality_ = 80;
    QByteArray previousSaveFormat_;
    QPointer<QMenu> popupMenu_;
    bool hoverToolbarEnabled_ = false;
    QWidget* hoverToolbar_ = nullptr;  // a child of the view
};

}  // namespace morvalen

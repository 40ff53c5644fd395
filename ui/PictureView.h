#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <optional>

class FileDialogs;
class QIODevice;
class QMenu;
class QWidget;

// The picture view of the windows: holds one picture, draws it at a zoom (centred when smaller than
// the view, with scroll bars when larger), and moves it in and out of picture files and blob streams.
// The windows attach their own context menu and choose the JPEG quality of saved files.
class PictureView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    // Loads a picture file, turned upright; false, with the view unchanged, when it is unreadable.
    bool LoadFromFile(const QString& path);
    // Shows a picture decoded elsewhere, as a load does.
    void showPicture(QImage picture);
    // Writes the picture blob at the stream's position; false when the view shows nothing.
    bool SaveToStreamAll(QIODevice& stream) const;
    // Shows the blob from the stream's position; false, with the view unchanged, when it is not one.
    bool LoadFromStreamAll(QIODevice& stream);
    // Asks for a target file in a save dialog that lists the writable formats; empty when cancelled.
    QString ExecuteSaveDialog(FileDialogs& dialogs) const;
    // Saves the picture: the extension names the format, else the previous save's, else JPEG (at the
    // view's JPEG quality). A failed save leaves any earlier file at the path whole.
    bool SaveToFile(const QString& path);
    void Clear();
    // Make the picture's width, or height, fill the view; pictures under 2 x 2 pixels keep their zoom.
    void FitToWidth();
    void FitToHeight();

    const QImage& picture() const { return picture_; }
    double zoom() const { return zoom_; }  // percent
    void setZoom(double percent);
    int jpegQuality() const { return jpegQuality_; }
    void setJpegQuality(int quality) { jpegQuality_ = quality; }
    // The menu shown on a right click (the windows' PopupMenu1); none by default.
    void setPopupMenu(QMenu* menu);
    // Whether a toolbar of viewing commands (zoom in, zoom out, fit, 100 %) shows while the mouse is over the
    // view.
    void setHoverToolbar(bool shown) { hoverToolbarEnabled_ = shown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* makeHoverToolbar();
    QSizeF viewMiddle() const;
    void showMiddle(QSizeF middle);
    void applyZoom(std::optional<double> zoom);
    int scrollBarExtent() const;
    QSize shownSize() const;
    QRect pictureRect() const;
    void updateScrollBars();

    QImage picture_;
    double zoom_ = 100.0;
    int jpegQuality_ = 80;
    QByteArray previousSaveFormat_;
    QPointer<QMenu> popupMenu_;
    bool hoverToolbarEnabled_ = false;
    QWidget* hoverToolbar_ = nullptr;  // a child of the view
};

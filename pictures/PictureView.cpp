/*
 * Shows one picture in a zoomable, scrolled view, drawn from its full pixels or from a smaller
 * preview stretched to the same size. A new picture enters through showPixels, which drops what
 * was awaited, then places and perhaps fits it. When a preview is too coarse for the zoom, a
 * queued check requests the full picture, and takeDecoded swaps its pixels in. Zoom, scroll bars
 * and layout work from pictureSize_, not from the size of the image drawn, so that swap moves
 * nothing on screen.
 */
#include "pictures/PictureView.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "pictures/PictureBlob.h"
#include "pictures/PictureDecoding.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureFit.h"
#include "pictures/PreviewSharpness.h"
#include "seams/FileDialogs.h"

namespace morvalen {

namespace {

// In percent. The lower bound also keeps the scales that paintEvent divides by above zero.
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 6400.0;
constexpr double kZoomStep = 1.25;  // one press of zoom in or out
constexpr int kToolbarMargin = 4;

}  // namespace

// makeHoverToolbar runs while the members are still being initialised. It may use this as parent
// and receiver, but must not read fields set later; its button commands read them only on a click.
PictureView::PictureView(QWidget* parent)
    : QAbstractScrollArea(parent), decoding_(new PictureDecoding(this)), hoverToolbar_(makeHoverToolbar()) {
    connect(decoding_, &PictureDecoding::decoded, this, &PictureView::takeDecoded);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent draws nothing outside the picture, and nothing at all for a null one, so the
    // background must be filled for it.
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    // A picture is not text: its scroll bars run left to right in a right-to-left window too.
    setLayoutDirection(Qt::LeftToRight);
}

QWidget* PictureView::makeHoverToolbar() {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("hoverToolbar"));
    toolbar->setLayoutDirection(Qt::LeftToRight);
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto addButton = [&](const char* name, const QString& text, const QString& hint, auto command) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(hint);
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, command);
        layout->addWidget(button);
    };
    // In and out undo each other except at the bounds: 6000 goes to 6400, not 7500, and one step
    // out then gives 5120.
    addButton("zoomIn", QStringLiteral("+"), QStringLiteral("بزرگنمايي"),
              [this] { setZoom(zoom_ * kZoomStep); });
    addButton("zoomOut", QStringLiteral("\u2212"), QStringLiteral("کوچکنمايي"),
              [this] { setZoom(zoom_ / kZoomStep); });
    // Fitting stays on for the pictures shown later; the other three buttons go through setZoom,
    // which ends it.
    addButton("fit", QStringLiteral("\u2922"), QStringLiteral("نمايش کامل تصوير"), [this] {
        fitsEachPicture_ = true;
        fitWhole();
    });
    addButton("actualSize", QStringLiteral("1:1"), QStringLiteral("اندازه واقعي"),
              [this] { setZoom(100.0); });
    toolbar->adjustSize();
    toolbar->hide();
    return toolbar;
}

// When the load fails, the picture on view stays.
bool PictureView::LoadFromFile(const QString& path) {
    std::optional<QImage> loaded = PictureFile::load(path);
    if (!loaded)
        return false;
    showPicture(std::move(*loaded));
    return true;
}

// Without the full picture nothing is written, so that a preview's reduced pixels are never stored
// in its place.
bool PictureView::SaveToStreamAll(QIODevice& stream) const {
    return hasFullPicture() && PictureBlob::write(picture_, stream);
}

bool PictureView::LoadFromStreamAll(QIODevice& stream) {
    std::optional<QImage> loaded = PictureBlob::read(stream);
    if (!loaded)
        return false;
    showPicture(std::move(*loaded));
    return true;
}

QString PictureView::ExecuteSaveDialog(FileDialogs& dialogs) const {
    return dialogs.saveFile(PictureFile::saveDialogFilter());
}

bool PictureView::SaveToFile(const QString& path) {
    if (!hasFullPicture())
        return false;
    const QByteArray format = PictureFile::chooseSaveFormat(path, previousSaveFormat_);
    if (!PictureFile::save(picture_, path, format, jpegQuality_))
        return false;
    // Remembered only after a save that worked, as the fallback for a later path whose extension
    // names no writable format.
    previousSaveFormat_ = format;
    return true;
}

void PictureView::Clear() {
    showPicture(QImage());
}

// maximumViewportSize is the room without scroll bars, so the result does not depend on whether
// bars show now; PictureFit takes off the bar's room itself.
void PictureView::FitToWidth() {
    applyZoom(PictureFit::zoomToFitWidth(pictureSize_, maximumViewportSize(), scrollBarExtent()));
}

void PictureView::FitToHeight() {
    applyZoom(PictureFit::zoomToFitHeight(pictureSize_, maximumViewportSize(), scrollBarExtent()));
}

int PictureView::scrollBarExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void PictureView::fitWhole() {
    FitToWidth();
    FitToHeight();
}

// Without a zoom, as for an empty view or a picture under 2 pixels on a side, the present zoom
// stays.
void PictureView::applyZoom(std::optional<double> zoom) {
    if (zoom)
        zoomTo(*zoom);
}

// The fits call zoomTo directly instead, since passing through here would switch fitting off.
void PictureView::setZoom(double percent) {
    fitsEachPicture_ = false;
    zoomTo(percent);
}

// Zooming keeps the point of the picture that lies in the middle of the view there.
void PictureView::zoomTo(double percent) {
    // Read before zoom_ changes, because it is worked out from the old shown size and scroll
    // positions.
    const QSizeF middle = viewMiddle();
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    // The ranges come before showMiddle: a scroll bar cuts a value to its present range, so the
    // old range could stop it short.
    updateScrollBars();
    showMiddle(middle);
    viewport()->update();
    checkDetailLater();
}

void PictureView::showPicture(QImage picture) {
    // Taken before the move, which may leave the picture without its size.
    const QSize size = picture.size();
    showPixels(std::move(picture), size, FullPicture());
}

void PictureView::showPreview(const QImage& preview, QSize pictureSize, const FullPicture& full) {
    if (const std::optional<QImage> decoded = full.ifDecoded())
        showPicture(*decoded);
    else
        showPixels(preview, pictureSize, full);
}

// The full picture when full is null, else its preview.
void PictureView::showPixels(QImage pixels, QSize pictureSize, const FullPicture& full) {
    // Both the awaited picture and the waiting requests go first, so that a late result for the
    // earlier picture is not taken for this one.
    incoming_ = FullPicture();
    decoding_->dropWaiting();
    full_ = full;
    showsFull_ = full.isNull();
    pictureSize_ = pictureSize;
    picture_ = std::move(pixels);
    placePicture();
    if (fitsEachPicture_)
        fitWhole();
    // Needed even when no fit ran, as a new preview may be too coarse at the unchanged zoom.
    checkDetailLater();
}

void PictureView::showWhenDecoded(const FullPicture& full) {
    if (const std::optional<QImage> decoded = full.ifDecoded()) {
        showPicture(*decoded);
        emit decodedWithoutPreview(*decoded);
        return;
    }
    // The old picture stays on view until the new one arrives, but its handle is emptied so that
    // its own full pixels are no longer requested.
    full_ = FullPicture();
    decoding_->dropWaiting();
    incoming_ = full;
    decoding_->decode(full);
}

// A copied preview brings its full-picture handle along, so this view can fetch the detail for
// itself.
void PictureView::showCopyOf(const PictureView& source) {
    if (source.showsFull_)
        showPicture(source.picture_);
    else
        showPreview(source.picture_, source.pictureSize_, source.full_);
}

void PictureView::requestFullPicture() {
    if (!showsFull_ && !full_.isNull())
        decoding_->decode(full_);
}

bool PictureView::isDecoding() const {
    return decoding_->isBusy();
}

// Full pixels replace the preview where it shows, zoom and scrolling unchanged; a picture that had no
// preview arrives as a new picture. A decode of a picture no longer shown is dropped.
void PictureView::takeDecoded(const FullPicture& picture, const std::optional<QImage>& pixels) {
    if (!incoming_.isNull() && picture == incoming_) {
        // Cleared even when the decode failed; the picture shown before then simply stays.
        incoming_ = FullPicture();
        if (pixels) {
            showPicture(*pixels);
            emit decodedWithoutPreview(*pixels);
        }
    } else if (!showsFull_ && picture == full_ && pixels) {
        picture_ = *pixels;
        showsFull_ = true;
        full_ = FullPicture();
        viewport()->update();
    }
    // Sent for failed and dropped results too, not just for those shown.
    emit decodeFinished();
}

// Decided once the window has settled its zoom (a list fits each picture right after showing it), so
// that a passing zoom never starts a decode.
void PictureView::checkDetailLater() {
    if (showsFull_ || detailCheckQueued_)
        return;
    // One check serves several zoom changes: showing and fitting a picture calls checkDetailLater
    // three times or so but queues a single call. With this as its context, the call is discarded
    // if the view is destroyed first.
    detailCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            detailCheckQueued_ = false;
            fetchDetailIfNeeded();
        },
        Qt::QueuedConnection);
}

void PictureView::fetchDetailIfNeeded() {
    // The pixel ratio counts because a dense screen spreads the same zoom over more physical
    // pixels.
    if (!PreviewSharpness::isSharpEnough(picture_.size(), pictureSize_, zoom_, devicePixelRatioF()))
        requestFullPicture();
}

// A new picture larger than the view shows its middle, extending past both sides.
void PictureView::placePicture() {
    updateScrollBars();
    showMiddle(QSizeF(0.5, 0.5));
    viewport()->update();
}

// Where the middle of the view lies on the shown picture, as fractions of its width and height.
QSizeF PictureView::viewMiddle() const {
    const QSize shown = shownSize();
    const QSize room = viewport()->size();
    // With 100 scrolled, room for 400 and 1000 shown, the middle is (100 + 200) / 1000 = 0.3. A
    // side that fits is centred, hence 0.5.
    const auto fraction = [](int scrolled, int roomSide, int shownSide) {
        return shownSide > roomSide ? (scrolled + roomSide / 2.0) / shownSide : 0.5;
    };
    return {fraction(horizontalScrollBar()->value(), room.width(), shown.width()),
            fraction(verticalScrollBar()->value(), room.height(), shown.height())};
}

// The reverse of viewMiddle: 0.3 of 2000 shown in a room of 400 scrolls to 600 - 200 = 400. Near
// an edge the bar cuts the value to its range.
void PictureView::showMiddle(QSizeF middle) {
    const QSize shown = shownSize();
    const QSize room = viewport()->size();
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(middle.width() * shown.width() - room.width() / 2.0)));
    verticalScrollBar()->setValue(
        static_cast<int>(std::lround(middle.height() * shown.height() - room.height() / 2.0)));
}

QSize PictureView::shownSize() const {
    if (picture_.isNull())
        return {0, 0};
    // At least one pixel remains: a side of 40 at 1 percent would otherwise round to 0.
    auto scaled = [this](int side) { return std::max(1, int(std::lround(side * zoom_ / 100.0))); };
    return {scaled(pictureSize_.width()), scaled(pictureSize_.height())};
}

// Where the zoomed picture lies in the viewport: centred when it fits, else scrolled.
QRect PictureView::pictureRect() const {
    const QSize shown = shownSize();
    const QSize room = viewport()->size();
    // In a room of 800, a width of 600 starts at 100; a width of 1000 scrolled by 150 starts at
    // -150.
    int x =
        shown.width() < room.width() ? (room.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    int y =
        shown.height() < room.height() ? (room.height() - shown.height()) / 2 : -verticalScrollBar()->value();
    return {QPoint(x, y), shown};
}

void PictureView::updateScrollBars() {
    const QSize shown = shownSize();
    const QSize room = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - room.width()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - room.height()));
    verticalScrollBar()->setPageStep(room.height());
}

void PictureView::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(viewport());
    // Full pixels at 100 percent or more are drawn unsmoothed, so that they stay distinct; a
    // stretched preview is smoothed at any zoom.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100.0 || !showsFull_);
    const QRect target = pictureRect();
    // Draw only the part of the picture that is visible, so that large pictures paint quickly.
    const QRect visible = target.intersected(viewport()->rect());
    if (visible.isEmpty())
        return;
    // Shown pixels for each pixel of the drawn image, which is the full picture or its preview.
    const double scaleX = zoom_ / 100.0 * pictureSize_.width() / picture_.width();
    const double scaleY = zoom_ / 100.0 * pictureSize_.height() / picture_.height();
    // The visible part, converted to pixels of the drawn image. A picture 4000 wide with a preview
    // 1280 wide has a scaleX of 1.5625 at 50 percent, so 800 visible pixels come from 512 of the
    // preview.
    const QRectF source((visible.x() - target.x()) / scaleX, (visible.y() - target.y()) / scaleY,
                        visible.width() / scaleX, visible.height() / scaleY);
    painter.drawImage(QRectF(visible), picture_, source);
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The zoom stays as it was; only the scroll ranges follow the new room.
    updateScrollBars();
}

// A repaint is enough, since pictureRect reads the scroll bars' values afresh.
void PictureView::scrollContentsBy(int, int) {
    viewport()->update();
}

void PictureView::setPopupMenu(QMenu* menu) {
    popupMenu_ = menu;
}

void PictureView::contextMenuEvent(QContextMenuEvent* event) {
    if (!popupMenu_)
        return;
    popupMenu_->popup(event->globalPos());
    event->accept();
}

void PictureView::enterEvent(QEnterEvent* event) {
    QAbstractScrollArea::enterEvent(event);
    if (!hoverToolbarEnabled_)
        return;
    // Placed anew at each entry. The toolbar is the viewport's sibling, so it does not scroll with
    // the picture, and raise keeps it from lying behind the viewport.
    hoverToolbar_->move(viewport()->geometry().topLeft() + QPoint(kToolbarMargin, kToolbarMargin));
    hoverToolbar_->raise();
    hoverToolbar_->show();
}

// Moving onto the toolbar, a child of this view, does not count as leaving, so its buttons can be
// reached.
void PictureView::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    hoverToolbar_->hide();
}

}  // namespace morvalen

/*
 * Shows two pictures side by side under one zoom and one scroll position, and saves them as a
 * single file. pair_ holds the records and zoom_ the shared zoom; showRecords() puts the records
 * into the views and applyZoom() then sizes and aligns both. Code that moves the views itself sets
 * following_ first, so that their scroll signals aren't passed back and forth. Saving waits for
 * both full pictures, then draws and encodes on a worker thread while a nested event loop keeps
 * the window alive.
 */
#include "pictures/UnitCompare.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "pictures/PictureFile.h"
#include "pictures/PictureView.h"
#include "pictures/PictureWorkers.h"
#include "pictures/SaveAsFile.h"
#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "ui/BusyLoop.h"
#include "ui/CommandButtons.h"
#include "ui/ErrorHandler.h"
#include "ui/Icons.h"
#include "ui/PictureButton.h"

namespace morvalen {

namespace {

// A pair is kept or sent on: sharper than full screen's saves, smaller than the editor's.
constexpr int kSavedJpegQuality = 90;

// With a preview the view has something to show at once, and the full picture is requested behind
// it. Without one the view is emptied, so the previous picture doesn't stay while the new one
// decodes.
void showListed(PictureView& view, const ListedPicture& listed) {
    if (listed.preview) {
        view.showPreview(*listed.preview, listed.pictureSize, listed.full);
        view.requestFullPicture();
        return;
    }
    view.Clear();
    view.showWhenDecoded(listed.full);
}

QString captionOf(const ComparedRecord& record) {
    return record.DDate + QLatin1Char('\n') + record.description;
}

}  // namespace

TFormCompare::TFormCompare(Dialogs& dialogs, FileDialogs& fileDialogs, PairDrawing drawPair)
    : dialogs_(dialogs), fileDialogs_(fileDialogs), drawPair_(std::move(drawPair)) {
    setObjectName(QStringLiteral("FormCompare"));
    dressWindow(this, QStringLiteral("مقايسه دو عکس"), QSize(1180, 680), TitleButtons::CloseOnly);
    buildControls();
    centreOnScreen(this);
}

void TFormCompare::buildControls() {
    zoomInButton =
        pictureButton(this, "zoomInButton", commandIcon(CommandIcon::ZoomIn), QStringLiteral("بزرگنمايي"));
    zoomOutButton =
        pictureButton(this, "zoomOutButton", commandIcon(CommandIcon::ZoomOut), QStringLiteral("کوچکنمايي"));
    wholeButton = pictureButton(this, "wholeButton", commandIcon(CommandIcon::WholePicture),
                                QStringLiteral("نمايش کامل تصوير"));
    swapButton =
        pictureButton(this, "swapButton", commandIcon(CommandIcon::Swap), QStringLiteral("جابجايي دو عکس"));
    saveButton =
        pictureButton(this, "saveButton", commandIcon(CommandIcon::Save), QStringLiteral("ذخيره بصورت فايل"));
    backButton = pictureButton(this, "backButton", commandIcon(CommandIcon::Back), QStringLiteral("بازگشت"));
    auto* commands = new QHBoxLayout;
    for (QToolButton* button : {zoomInButton, zoomOutButton, wholeButton, swapButton, saveButton, backButton})
        commands->addWidget(button);
    commands->addStretch();

    // Right to left: the first picture on the right.
    auto* pictures = new QHBoxLayout;
    // These two calls also create the views and captions, so they must come before the event
    // filters and connections below, which use the pointers.
    pictures->addWidget(pictureWithCaption(firstView, firstCaption));
    pictures->addWidget(pictureWithCaption(secondView, secondCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addLayout(pictures, 1);

    for (PictureView* view : {firstView, secondView})
        view->installEventFilter(this);
    // Each view leads the other, so both directions are connected. The inner lambda copies the two
    // pointers because it runs long after follow() has returned.
    const auto follow = [this](PictureView* leader, PictureView* follower) {
        for (QScrollBar* bar : {leader->horizontalScrollBar(), leader->verticalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [=, this] { followScroll(*leader, *follower); });
    };
    follow(firstView, secondView);
    follow(secondView, firstView);
    // showRecords() applied the zoom before this picture had been decoded, so it is worked out
    // again now.
    for (PictureView* view : {firstView, secondView})
        connect(view, &PictureView::decodedWithoutPreview, this,
                [this] { guarded([this] { applyZoom(); }); });

    connectClicks(this, {{zoomInButton, &TFormCompare::zoomInClick},
                         {zoomOutButton, &TFormCompare::zoomOutClick},
                         {wholeButton, &TFormCompare::wholeClick},
                         {swapButton, &TFormCompare::swapClick},
                         {saveButton, &TFormCompare::saveClick},
                         {backButton, &TFormCompare::backClick}});
    setBackButton(backButton);
}

// Takes the pointers by reference: it creates the view and the caption and stores them in the
// caller's members. The view has the stretch, so spare height goes to the picture and not to the
// text.
QWidget* TFormCompare::pictureWithCaption(PictureView*& view, QLabel*& caption) {
    auto* box = new QWidget(this);
    view = new PictureView(box);
    caption = new QLabel(box);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view, 1);
    column->addWidget(caption);
    return box;
}

void TFormCompare::showPair(const ComparedPair& pair) {
    // Kept as a member because swapping and saving use the records while the window is open.
    pair_ = pair;
    zoom_.showWhole();
    showRecords();
    showModal();
    // The pixels go with the window.
    firstView->Clear();
    secondView->Clear();
    pair_ = {};
}

void TFormCompare::showRecords() {
    showListed(*firstView, pair_[0].listed);
    showListed(*secondView, pair_[1].listed);
    firstCaption->setText(captionOf(pair_[0]));
    secondCaption->setText(captionOf(pair_[1]));
    applyZoom();
}

// Each view at the pair's zoom, both then showing the part that the first shows.
void TFormCompare::applyZoom() {
    // Zooming and moving the views can change their scroll bars. The flag makes followScroll()
    // ignore those signals, which would otherwise copy a half-finished position from one view to
    // the other.
    following_ = true;
    for (PictureView* view : {firstView, secondView}) {
        // maximumViewportSize() is the area without scroll bars, so the zoom doesn't depend on
        // whether they are showing now; their thickness is passed separately.
        const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        // When there is no zoom to give, the view keeps the one it has.
        if (const std::optional<double> zoom =
                zoom_.zoomFor(view->pictureSize(), view->maximumViewportSize(), scrollBar))
            view->setZoom(*zoom);
    }
    secondView->showMiddle(firstView->viewMiddle());
    following_ = false;
}

void TFormCompare::followScroll(const PictureView& leader, PictureView& follower) {
    // Moving the follower makes its own bars signal, which would call this again with the roles
    // reversed. That second call ends here, so one scroll by the operator moves the other view
    // once.
    if (following_)
        return;
    following_ = true;
    follower.showMiddle(leader.viewMiddle());
    following_ = false;
}

// A view that changes size (the window laid out or moved to another screen) shows the pair's zoom anew.
bool TFormCompare::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && (watched == firstView || watched == secondView))
        guarded([this] { applyZoom(); });
    // The resize isn't consumed here; the base class decides whether it goes on to the view.
    return ModalWindow::eventFilter(watched, event);
}

void TFormCompare::zoomInClick() {
    zoom_.zoomIn();
    applyZoom();
}

void TFormCompare::zoomOutClick() {
    zoom_.zoomOut();
    applyZoom();
}

void TFormCompare::wholeClick() {
    zoom_.showWhole();
    applyZoom();
}

// The pictures trade places; the zoom and the part shown stay.
void TFormCompare::swapClick() {
    // Read before showRecords(), which loads other pictures into the views and realigns them,
    // losing the part shown.
    const QSizeF middle = firstView->viewMiddle();
    std::swap(pair_[0], pair_[1]);
    showRecords();
    // Both views get the same remembered middle directly; the flag keeps the first move from
    // scrolling the second view as well.
    following_ = true;
    firstView->showMiddle(middle);
    secondView->showMiddle(middle);
    following_ = false;
}

// Written from both full pictures, never from a preview.
void TFormCompare::saveClick() {
    const QString path = fileDialogs_.saveFile(PictureFile::saveDialogFilter());
    if (path.isEmpty())
        return;
    // Waiting starts only after a path is chosen, so cancelling the dialog costs no time.
    waitForFullPicture(*firstView);
    waitForFullPicture(*secondView);
    // A wait can end without a full picture. Then nothing is written, not even with the other one
    // complete.
    if (!firstView->hasFullPicture() || !secondView->hasFullPicture()) {
        dialogs_.inform(QStringLiteral("خطا در خواندن عکس"));
        return;
    }
    if (!writePair(path))
        dialogs_.inform(QStringLiteral("خطا در ذخيره سازي"));
}

// Drawing and encoding a pair of photos takes longer than a window may stand still: a worker does it.
bool TFormCompare::writePair(const QString& path) {
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so that a worker that finishes quickly can't signal before
    // anyone listens.
    connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    // The worker gets its own copies of the drawing function, records, pictures and path, so it
    // never reads the window's members from another thread. Copying a QImage shares its pixels, so
    // this is cheap.
    watcher.setFuture(QtConcurrent::run(
        &pictureWorkers(), [drawPair = drawPair_, records = pair_, first = firstView->picture(),
                            second = secondView->picture(), path] {
            return PictureFile::save(drawPair(records, first, second), path,
                                     PictureFile::chooseSaveFormat(path, QByteArray()), kSavedJpegQuality);
        }));
    // A worker that is already done needs no busy loop.
    if (!watcher.isFinished())
        runBusy(loop, this, QStringLiteral("ذخيره بصورت فايل"));
    // result() blocks until the worker's value is there, so the answer holds even if the loop
    // ended first.
    return watcher.result();
}

void TFormCompare::backClick() {
    closeWindow();
}

}  // namespace morvalen

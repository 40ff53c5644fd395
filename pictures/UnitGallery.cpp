#include "pictures/UnitGallery.h"

#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "database/UnitDM.h"
#include "pictures/GalleryLayout.h"
#include "pictures/ListedPicture.h"
#include "pictures/PictureView.h"
#include "session/SessionValues.h"
#include "ui/CommandButtons.h"
#include "ui/ErrorHandler.h"
#include "ui/Icons.h"
#include "ui/PictureButton.h"

namespace morvalen {

namespace {

constexpr int kSlideMilliseconds = 3000;
constexpr int kButtonsTop = 8;

}  // namespace

TFormGallery::TFormGallery(TDM& dm, SessionValues& session) : dm_(dm), session_(session) {
    setObjectName(QStringLiteral("FormGallery"));

    ImageEnDBVect1 = new PictureView(this);
    ImageEnDBVect1->setObjectName(QStringLiteral("ImageEnDBVect1"));
    ImageEnDBVect1->setHoverToolbar(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImageEnDBVect1);
    buildButtons();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kSlideMilliseconds);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    // No title bar shows it, but the desktop names the window by it wherever it lists windows.
    setWindowTitle(QStringLiteral("گالري"));
}

void TFormGallery::buildButtons() {
    // The row lies left to right, first to last, whatever the window's direction; its arrows follow it.
    const auto button = [this](const char* name, CommandIcon icon, const QString& hint) {
        QToolButton* created = pictureButton(this, name, commandIcon(icon, Qt::LeftToRight), hint);
        created->setFixedSize(GalleryLayout::kButtonWidth, GalleryLayout::kButtonHeight);
        created->setIconSize(QSize(24, 24));
        created->setAutoRaise(false);
        return created;
    };
    btn7 = button("btn7", CommandIcon::Back, QStringLiteral("بازگشت"));
    btn6 = button("btn6", CommandIcon::First, QStringLiteral("رديف اول"));
    btn5 = button("btn5", CommandIcon::Previous, QStringLiteral("رديف قبلي"));
    btn3 = button("btn3", CommandIcon::Play, QStringLiteral("شروع"));
    btn4 = button("btn4", CommandIcon::Stop, QStringLiteral("توقف"));
    btn2 = button("btn2", CommandIcon::Next, QStringLiteral("رديف بعدي"));
    btn1 = button("btn1", CommandIcon::Last, QStringLiteral("رديف آخر"));
    btn4->hide();

    connectClicks(this, {{btn1, &TFormGallery::btn1Click},
                         {btn2, &TFormGallery::btn2Click},
                         {btn3, &TFormGallery::btn3Click},
                         {btn4, &TFormGallery::btn4Click},
                         {btn5, &TFormGallery::btn5Click},
                         {btn6, &TFormGallery::btn6Click},
                         {btn7, &TFormGallery::btn7Click}});
    setBackButton(btn7);
}

// The view starts empty, so a first row without a picture never shows one from an earlier opening, and at
// full size, whatever zoom the operator chose the time before; that zoom then holds from slide to slide.
void TFormGallery::open() {
    Timer1->stop();
    nextSlide_.reset();
    btn3->show();
    btn4->hide();
    ImageEnDBVect1->Clear();
    ImageEnDBVect1->setZoom(100.0);
    dm_.Query_imageinfo.First();
    LoadImageGallery();
    showModal();
}

// The preview shows at once and the full picture when decoded; a row whose picture is missing or
// unreadable leaves the previous picture on screen. While the slideshow runs, the next slide is made
// ready meanwhile.
void TFormGallery::LoadImageGallery() {
    const ListedPicture slide = currentSlide();
    if (slide.preview)
        ImageEnDBVect1->showPreview(*slide.preview, slide.pictureSize, slide.full);
    else
        ImageEnDBVect1->showWhenDecoded(slide.full);
    if (Timer1->isActive())
        prepareNextSlideLater();
}

// The slide made ready for the current row, else the row's picture read now.
ListedPicture TFormGallery::currentSlide() {
    std::optional<ListedPicture> prepared = std::exchange(nextSlide_, std::nullopt);
    const Query& list = dm_.Query_imageinfo;
    if (prepared && prepared->ID == list.FieldByName(QStringLiteral("ID")).toInt()) {
        session_.ID_info = prepared->ID;
        return *prepared;
    }
    return listedPicture(dm_, session_);
}

// Once the shown slide is painted: the next slide's preview is read on this thread.
void TFormGallery::prepareNextSlideLater() {
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { prepareNextSlide(); }); }, Qt::QueuedConnection);
}

// The next row's preview, and its full picture decoding in the background.
void TFormGallery::prepareNextSlide() {
    if (!Timer1->isActive())
        return;
    const Query& list = dm_.Query_imageinfo;
    const int nextRow = list.RecNo();
    if (nextRow >= list.RecordCount())
        return;
    nextSlide_ = listedPictureAt(dm_, nextRow);
    nextSlide_->full.decoded();
}

void TFormGallery::Timer1Timer() {
    Query& list = dm_.Query_imageinfo;
    if (list.Eof()) {
        Timer1->stop();
        closeWindow();
        return;
    }
    list.Next();
    LoadImageGallery();
}

void TFormGallery::btn1Click() {
    dm_.Query_imageinfo.Last();
    LoadImageGallery();
}

void TFormGallery::btn2Click() {
    dm_.Query_imageinfo.Next();
    LoadImageGallery();
}

void TFormGallery::btn3Click() {
    Timer1->start();
    prepareNextSlideLater();
    btn3->hide();
    btn4->show();
}

void TFormGallery::btn4Click() {
    Timer1->stop();
    btn4->hide();
    btn3->show();
}

void TFormGallery::btn5Click() {
    dm_.Query_imageinfo.Prior();
    LoadImageGallery();
}

void TFormGallery::btn6Click() {
    dm_.Query_imageinfo.First();
    LoadImageGallery();
}

void TFormGallery::btn7Click() {
    Timer1->stop();
    nextSlide_.reset();
    closeWindow();
}

// Covers the work area itself too: the maximised state alone does nothing without a window manager.
void TFormGallery::showEvent(QShowEvent* event) {
    setGeometry(screen()->availableGeometry());
    ModalWindow::showEvent(event);
    placeButtons();
}

// The window is maximised only after it is shown on some desktops; the buttons follow its width.
void TFormGallery::resizeEvent(QResizeEvent* event) {
    ModalWindow::resizeEvent(event);
    placeButtons();
}

void TFormGallery::placeButtons() {
    using namespace GalleryLayout;
    const int half = middle(width());
    const std::pair<QToolButton*, int> places[] = {
        {btn7, kBackOffset},      {btn6, kFirstOffset}, {btn5, kPreviousOffset}, {btn4, kStartStopOffset},
        {btn3, kStartStopOffset}, {btn2, kNextOffset},  {btn1, kLastOffset}};
    for (const auto& [control, offset] : places) {
        control->move(half + offset, kButtonsTop);
        control->raise();
    }
}

}  // namespace morvalen

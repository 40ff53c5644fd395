#include "pictures/UnitAddPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "pictures/ListedBatch.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureEditor.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureStore.h"
#include "pictures/PictureView.h"
#include "pictures/PictureWorkers.h"
#include "pictures/SaveAsFile.h"
#include "seams/Dialogs.h"
#include "seams/FileDialogs.h"
#include "session/InputLanguage.h"
#include "session/SessionValues.h"
#include "ui/CommandButtons.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/Icons.h"
#include "ui/PictureButton.h"

namespace morvalen {

namespace {

// Work that ends sooner goes without a progress bar: a bar that flashes up is only noise.
constexpr int kBarDelayMs = 300;

}  // namespace

TFormAddPicture::TFormAddPicture(TDM& dm, SessionValues& session, Dialogs& dialogs, FileDialogs& fileDialogs,
                                 InputLanguage& inputLanguage)
    : dm_(dm),
      session_(session),
      dialogs_(dialogs),
      fileDialogs_(fileDialogs),
      inputLanguage_(inputLanguage) {
    setObjectName(QStringLiteral("FormAddPicture"));
    dressWindow(this, QString(), QSize(760, 560));
    buildControls();
    buildPopupMenu();
    showBar_.setSingleShot(true);
    showBar_.setInterval(kBarDelayMs);
    connect(&showBar_, &QTimer::timeout, storeBar, &QWidget::show);
    centreOnScreen(this);
}

void TFormAddPicture::buildControls() {
    Label1 = new QLabel(QStringLiteral("توضيحات:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    whenEntered(Edit1, [this] { inputLanguage_.activatePersian(); });
    sSpeedButton2 =
        pictureButton(this, "sSpeedButton2", commandIcon(CommandIcon::Browse), QStringLiteral("افزودن"));
    sSpeedButton7 =
        pictureButton(this, "sSpeedButton7", commandIcon(CommandIcon::Save), QStringLiteral("انتقال"));
    sSpeedButton4 =
        pictureButton(this, "sSpeedButton4", commandIcon(CommandIcon::Clear), QStringLiteral("پاک کردن"));
    sSpeedButton1 =
        pictureButton(this, "sSpeedButton1", commandIcon(CommandIcon::Back), QStringLiteral("بازگشت"));

    // Right to left: the label at the right edge, then the box, then add, store, clear and back.
    QHBoxLayout* descriptionRow =
        commandRow(Label1, Edit1, {sSpeedButton2, sSpeedButton7, sSpeedButton4, sSpeedButton1});

    ImageEnDBVect1 = new PictureView(this);
    ImageEnDBVect1->setObjectName(QStringLiteral("ImageEnDBVect1"));
    ImageEnDBVect1->setJpegQuality(80);
    // A hidden view keeps its place, so a picture loaded into it is fitted to its real size.
    QSizePolicy keepPlace = ImageEnDBVect1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    ImageEnDBVect1->setSizePolicy(keepPlace);

    storeBar = new QProgressBar(this);
    storeBar->setObjectName(QStringLiteral("storeBar"));
    storeBar->setRange(0, 0);
    storeBar->setTextVisible(false);
    // The bar keeps its place too: a view resized as the bar comes and goes would paint a large
    // picture anew in the middle of a store.
    QSizePolicy barPlace = storeBar->sizePolicy();
    barPlace.setRetainSizeWhenHidden(true);
    storeBar->setSizePolicy(barPlace);
    storeBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(descriptionRow);
    layout->addWidget(ImageEnDBVect1, 1);
    layout->addWidget(storeBar);

    connectClicks(this, {{sSpeedButton2, &TFormAddPicture::sSpeedButton2Click},
                         {sSpeedButton7, &TFormAddPicture::sSpeedButton7Click},
                         {sSpeedButton4, &TFormAddPicture::sSpeedButton4Click},
                         {sSpeedButton1, &TFormAddPicture::sSpeedButton1Click}});
    setBackButton(sSpeedButton1);
}

void TFormAddPicture::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* saveAsFile = PopupMenu1->addAction(QStringLiteral("ذخيره بصورت فايل"));
    saveAsFile->setObjectName(QStringLiteral("saveAsFile"));
    PopupMenu1->addSeparator();
    QAction* fullScreen = PopupMenu1->addAction(QStringLiteral("نمايش تصوير بصورت تمام صفحه"));
    fullScreen->setObjectName(QStringLiteral("fullScreen"));
    ImageEnDBVect1->setPopupMenu(PopupMenu1);
    connect(saveAsFile, &QAction::triggered, this, [this] { guarded([this] { saveAsFileClick(); }); });
    connect(fullScreen, &QAction::triggered, this, [this] { guarded([this] { fullScreenClick(); }); });
}

void TFormAddPicture::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    Edit1->setFocus();
}

void TFormAddPicture::prepareNew() {
    setWindowTitle(QStringLiteral("عکس جديد"));
    Clk = 0;
    Edit1->clear();
    ImageEnDBVect1->hide();
    blob_.clear();
}

// The stored picture is decoded on a worker thread, like a chosen file. A blob that is not a picture
// opens with an empty view, never with the picture of the record changed before it.
void TFormAddPicture::prepareModify(const QString& description, const QByteArray& blob) {
    setWindowTitle(QStringLiteral("اصلاح عکس"));
    Clk = 1;
    Edit1->setText(description);
    ImageEnDBVect1->Clear();
    ImageEnDBVect1->show();
    blob_ = blob;
    whileWorking(QtConcurrent::run(&pictureWorkers(), [blob] { return PictureBlob::read(blob); }),
                 [this](const std::optional<QImage>& picture) {
                     if (picture)
                         ImageEnDBVect1->showPicture(*picture);
                 });
}

// A new picture may come with others, chosen together; a change takes one file.
void TFormAddPicture::sSpeedButton2Click() {
    const QString filter = PictureFile::openDialogFilter();
    const QStringList paths = session_.Flag2 == 1 ? fileDialogs_.openFiles(filter, chosenPath_)
                                                  : QStringList{fileDialogs_.openFile(filter, chosenPath_)};
    if (paths.size() > 1)
        fileSeveral(paths);
    else if (!paths.value(0).isEmpty())
        load(paths.first());
}

// The file is decoded on a worker thread; a large photo takes about a second.
void TFormAddPicture::load(const QString& path) {
    chosenPath_ = path;
    whileWorking(QtConcurrent::run(&pictureWorkers(), &PictureStore::load, path),
                 [this](const std::optional<LoadedPicture>& loaded) { showLoaded(loaded); });
}

// Each file becomes a record with the description typed so far, or with its file's name when none is.
void TFormAddPicture::fileSeveral(const QStringList& paths) {
    chosenPath_ = paths.first();
    emit batchWanted(batchForListedCustomer(session_, Edit1->text(), paths));
    listAfterBatch(dm_, session_);
    closeWindow();
}

// A file that cannot be read leaves the view as it was, shown or hidden.
void TFormAddPicture::showLoaded(const std::optional<LoadedPicture>& loaded) {
    if (!loaded) {
        dialogs_.inform(QStringLiteral("خطا در باز کردن فايل تصوير"));
        return;
    }
    ImageEnDBVect1->showPicture(loaded->picture);
    ImageEnDBVect1->show();
    ImageEnDBVect1->FitToWidth();
    ImageEnDBVect1->FitToHeight();
    ++Clk;
    blob_ = loaded->blob;
}

void TFormAddPicture::sSpeedButton7Click() {
    PictureEditor editor(dm_, session_, dialogs_);
    const EditorContents contents{Edit1->text(), Clk,  !ImageEnDBVect1->isHidden(), ImageEnDBVect1->picture(),
                                  chosenPath_,   blob_};
    whileWorking(editor.Store(contents, *this), [this](PictureEditor::Next next) {
        switch (next) {
            case PictureEditor::Next::Close:
                closeWindow();
                break;
            case PictureEditor::Next::FocusDescription:
                Edit1->setFocus();
                break;
            case PictureEditor::Next::StayOpen:
                break;
        }
    });
}

// The window stays painted while the work runs elsewhere; its commands wait for the result, so that
// the steps and messages keep their order. `then` gets the result on this thread.
template <typename Result, typename Then>
void TFormAddPicture::whileWorking(QFuture<Result> work, Then then) {
    setWorking(true);
    work.then(this, [this, then](QFuture<Result> finished) {
        setWorking(false);
        guarded([&] { then(finished.result()); });
    });
}

// Closing the window and Escape press the back button, so holding back the commands holds them back
// too.
void TFormAddPicture::setWorking(bool working) {
    working_ = working;
    for (QToolButton* button : {sSpeedButton2, sSpeedButton7, sSpeedButton4, sSpeedButton1})
        button->setEnabled(!working);
    for (QAction* action : PopupMenu1->actions())
        action->setEnabled(!working);
    if (working) {
        showBar_.start();
    } else {
        showBar_.stop();
        storeBar->hide();
    }
}

void TFormAddPicture::sSpeedButton4Click() {
    Clk = 0;
    ImageEnDBVect1->hide();
}

void TFormAddPicture::sSpeedButton1Click() {
    closeWindow();
}

void TFormAddPicture::saveAsFileClick() {
    saveAsFile(*ImageEnDBVect1, fileDialogs_);
}

void TFormAddPicture::fullScreenClick() {
    emit fullScreenWanted(*ImageEnDBVect1);
}

}  // namespace morvalen

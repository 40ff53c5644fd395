#include "pictures/UnitAddPicture.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Program.h"
#include "database/UnitDM.h"
#include "pictures/PictureEditor.h"
#include "pictures/PictureFile.h"
#include "pictures/UnitFullScreen.h"
#include "ui/Dialogs.h"
#include "ui/ErrorHandler.h"
#include "ui/FieldEntry.h"
#include "ui/FileDialogs.h"
#include "ui/PictureButton.h"
#include "ui/PictureView.h"
#include "ui/SaveAsFile.h"

TFormAddPicture::TFormAddPicture(Program& program) : program_(program) {
    setObjectName(QStringLiteral("FormAddPicture"));
    dressWindow(this, QString(), QSize(760, 560));
    buildControls();
    buildPopupMenu();
    centreOnScreen(this);
}

void TFormAddPicture::buildControls() {
    Label1 = new QLabel(QStringLiteral("توضيحات:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    whenEntered(Edit1, [this] { program_.DM->Key_Fa(); });
    sSpeedButton2 =
        pictureButton(this, "sSpeedButton2", QStyle::SP_DialogOpenButton, QStringLiteral("افزودن"));
    sSpeedButton7 =
        pictureButton(this, "sSpeedButton7", QStyle::SP_DialogSaveButton, QStringLiteral("انتقال"));
    sSpeedButton4 =
        pictureButton(this, "sSpeedButton4", QStyle::SP_DialogResetButton, QStringLiteral("پاک کردن"));
    sSpeedButton1 =
        pictureButton(this, "sSpeedButton1", QStyle::SP_DialogCancelButton, QStringLiteral("بازگشت"));

    // Right to left: the label at the right edge, then the box, then add, store, clear and back.
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addWidget(Label1);
    descriptionRow->addWidget(Edit1, 1);
    for (QToolButton* button : {sSpeedButton2, sSpeedButton7, sSpeedButton4, sSpeedButton1})
        descriptionRow->addWidget(button);

    ImageEnDBVect1 = new PictureView(this);
    ImageEnDBVect1->setObjectName(QStringLiteral("ImageEnDBVect1"));
    ImageEnDBVect1->setJpegQuality(80);
    // A hidden view keeps its place, so a picture loaded into it is fitted to its real size.
    QSizePolicy keepPlace = ImageEnDBVect1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    ImageEnDBVect1->setSizePolicy(keepPlace);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(descriptionRow);
    layout->addWidget(ImageEnDBVect1, 1);

    connect(sSpeedButton2, &QToolButton::clicked, this,
            [this] { guarded([this] { sSpeedButton2Click(); }); });
    connect(sSpeedButton7, &QToolButton::clicked, this,
            [this] { guarded([this] { sSpeedButton7Click(); }); });
    connect(sSpeedButton4, &QToolButton::clicked, this,
            [this] { guarded([this] { sSpeedButton4Click(); }); });
    connect(sSpeedButton1, &QToolButton::clicked, this,
            [this] { guarded([this] { sSpeedButton1Click(); }); });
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
    Clk = 0;
    Edit1->clear();
    ImageEnDBVect1->hide();
    storedBlob_.clear();
}

// A blob that is not a picture opens with an empty view, never with the picture of the record changed
// before it.
void TFormAddPicture::prepareModify(const QString& description, const QByteArray& blob) {
    Clk = 1;
    Edit1->setText(description);
    QBuffer stream;
    stream.setData(blob);
    stream.open(QIODevice::ReadOnly);
    if (!ImageEnDBVect1->LoadFromStreamAll(stream))
        ImageEnDBVect1->Clear();
    ImageEnDBVect1->show();
    storedBlob_ = blob;
}

// A file that cannot be read leaves the view as it was, shown or hidden.
void TFormAddPicture::sSpeedButton2Click() {
    const QString path =
        program_.environment.fileDialogs.openFile(PictureFile::openDialogFilter(), chosenPath_);
    if (path.isEmpty())
        return;
    chosenPath_ = path;
    if (!ImageEnDBVect1->LoadFromFile(path)) {
        program_.environment.dialogs.inform(QStringLiteral("خطا در باز کردن فايل تصوير"));
        return;
    }
    ImageEnDBVect1->show();
    ImageEnDBVect1->FitToWidth();
    ImageEnDBVect1->FitToHeight();
    ++Clk;
    storedBlob_.clear();
}

void TFormAddPicture::sSpeedButton7Click() {
    PictureEditor editor(*program_.DM, program_.session, program_.environment.dialogs);
    switch (editor.Store({Edit1->text(), Clk, !ImageEnDBVect1->isHidden(), ImageEnDBVect1->picture(),
                          chosenPath_, storedBlob_})) {
        case PictureEditor::Next::Close:
            closeWindow();
            break;
        case PictureEditor::Next::FocusDescription:
            Edit1->setFocus();
            break;
        case PictureEditor::Next::StayOpen:
            break;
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
    saveAsFile(*ImageEnDBVect1, program_.environment.fileDialogs);
}

void TFormAddPicture::fullScreenClick() {
    program_.FormFullScreen->showPicture(*ImageEnDBVect1);
}

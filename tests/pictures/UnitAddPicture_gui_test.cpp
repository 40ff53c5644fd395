/*
 * Runs the picture editor inside a whole test program, with a database in the program's folder and
 * scripted answers to its dialogs. A test opens the editor for a new picture or a filed record,
 * loads a file, sets a description and presses store, then checks the dialogs shown, the
 * Image_info records and the pictures in the year tables. Decoding and storing happen on a worker,
 * so the helpers press a button and keep events running until the editor is idle. The session's
 * fields are set before the editor is prepared.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "database/UnitDM.h"
#include "pictures/OversizedPictures.h"
#include "pictures/PictureView.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitFullScreen.h"
#include "support/Customers.h"
#include "support/HeicFiles.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/TestProgram.h"
#include "support/Typing.h"

using namespace morvalen;

namespace {

// These texts are compared whole with the dialogs shown. They mix the Arabic and Persian forms of
// the same letters, so retyping one with the other form breaks the comparison.
const QString sizeQuestion = QStringLiteral(
    "حجم این فایل بزرگ می باشد ذخیره آن در دیتابیس باعث کندی برنامه میشود آیا میخواهید ذخیره کنید؟");
const QString describeIt = QStringLiteral("لطفا توضيحات اين تصوير را مشخص نماييد");
const QString choosePicture = QStringLiteral("لطفا تصوير مورد نظر را انتخاب کنيد");
const QString storeFailed = QStringLiteral("خطا در ذخيره سازي");
const QString unreadable = QStringLiteral("خطا در باز کردن فايل تصوير");

// Pixels that compress badly, so that storing them takes a while.
QImage noise(int width, int height) {
    // The fixed seed gives the same pixels on each call with the same size, which lets a test call
    // noise again later and compare the result with what was stored.
    QRandomGenerator random(7);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // An RGB32 pixel is one 32-bit value, so a row can be filled as QRgb. The random number
        // supplies the lower 24 bits and the top byte is set to ff.
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return picture;
}

// A JPEG file of the colour, padded after its end marker to exactly `bytes` when asked.
void writeJpeg(const QString& path, QColor colour, qint64 bytes = 0) {
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::WriteOnly);
    QImageWriter(&device, "jpeg").write(plainPicture(colour));
    // The count is the whole file's size, not the padding's, so it must be larger than the encoded
    // picture. If that took 2000 bytes, asking for 500000 would add 498000 zeros.
    if (bytes > 0)
        data.append(QByteArray(bytes - data.size(), '\0'));
    writeFile(path, data);
}

class PictureEditorTest : public ::testing::Test {
protected:
    // The order matters: the database is opened before the customer is added, and the customer's
    // number has to be known before the session and the picture list can use it.
    void SetUp() override {
        run.start();
        dm().OpenDataBase({0, QString()}, run.folder.Path_DB());
        customer = static_cast<qint32>(addCustomer(dm(), QStringLiteral("نام"), QStringLiteral("فاميل"),
                                                   QString(), QStringLiteral("09120000001")));
        run.program->session.ID_Customer = customer;
        listPictures(dm(), customer);
    }

    TDM& dm() { return *run.program->DM; }
    TFormAddPicture& editor() { return *run.program->FormAddPicture; }
    QString file(const QString& name) const { return run.folder.path() + name; }

    // Prepared and opened as the picture list does for a new picture.
    void openForNew() {
        // Flag2 tells the editor what a store means: 1 files a new record, 2 changes the one named
        // by ID_info.
        run.program->session.Flag2 = 1;
        editor().prepareNew();
        open();
    }

    // Prepared and opened as the picture list does for a change to the listed record ID.
    void openForChange(qint32 ID, const QString& table) {
        // This walks forward only, and nothing but a match ends it. The record must be in the
        // current list, at or after the present position, so tests that filed or listed something
        // else call listPictures first.
        while (dm().Query_imageinfo.FieldByName(QStringLiteral("ID")).toInt() != ID)
            dm().Query_imageinfo.Next();
        run.program->session.ID_info = ID;
        run.program->session.infoCustomerId =
            dm().Query_imageinfo.FieldByName(QStringLiteral("Radif_Customer")).toInt();
        run.program->session.Flag2 = 2;
        // The description comes from the list, but the picture comes from the record's own year
        // table, which need not be the current year's.
        editor().prepareModify(dm().Query_imageinfo.FieldByName(QStringLiteral("description")).toString(),
                               ReadPictureBlob(dm().ADOConnection1, table, ID));
        open();
        // Preparing starts the decoding of the stored picture. Waiting here means that a test
        // begins with the picture in the view and the buttons working again.
        waitForTheWork();
    }

    void open() {
        editor().show();
        // Keyboard focus needs an active window; without this the check that Edit1 has the focus
        // could fail.
        QApplication::setActiveWindow(&editor());
    }

    // The file decodes and the picture stores off the window's thread: each waits for its work.
    void load(const QString& path) {
        // The answer is queued before the click, because the click itself opens the dialog that
        // takes it.
        run.fileDialogs.answerNext(path);
        QTest::mouseClick(editor().sSpeedButton2, Qt::LeftButton);
        waitForTheWork();
    }

    void store() {
        QTest::mouseClick(editor().sSpeedButton7, Qt::LeftButton);
        waitForTheWork();
    }

    void waitForTheWork() {
        // The wait handles events as it polls, which lets the worker's result and any timers
        // arrive. It gives up after 60 seconds, and the failed assertion then leaves only this
        // helper, not the test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !editor().working(); }, 60000));
    }

    QStringList records() {
        // Each record becomes one line with its fields parted by spaces. The description stands
        // last because it may hold spaces itself; section(u' ', 0, 0) gives the ID and section(u'
        // ', 1) all the rest.
        return column(dm(), QStringLiteral("select ID || ' ' || DDate || ' ' || TableName || ' ' || "
                                           "Description from Image_info order by ID"));
    }

    TestProgram run;
    qint32 customer = 0;
};

}  // namespace

TEST_F(PictureEditorTest, OpensWithTheDescriptionInPersianAndAddsPicturesOneAfterAnother) {
    writeJpeg(file("red.jpg"), Qt::red);
    writeJpeg(file("blue.jpg"), Qt::blue);
    openForNew();
    EXPECT_TRUE(editor().Edit1->hasFocus());
    // 00000429 is the Windows identifier of the Persian keyboard layout.
    EXPECT_EQ(run.inputLanguage.activated.last(), QStringLiteral("00000429"));
    load(file("red.jpg"));
    EXPECT_TRUE(editor().ImageEnDBVect1->isVisible());
    EXPECT_EQ(editor().Clk, 1);
    // The spaces around the text are there to be trimmed: the record below holds the words alone.
    typeText(editor().Edit1, QStringLiteral("  عکس اول "));
    store();
    EXPECT_FALSE(editor().isVisible());

    openForNew();
    load(file("blue.jpg"));
    editor().Edit1->setText(QStringLiteral("عکس دوم"));
    store();
    EXPECT_FALSE(editor().isVisible());

    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    // The first dialog has no path to start from; the second starts at the file chosen before,
    // although the editor was closed and prepared anew in between.
    EXPECT_EQ(run.fileDialogs.initialPaths, (QStringList{QString(), file("red.jpg")}));
    EXPECT_TRUE(run.fileDialogs.filters[0].contains(QLatin1String("*.jpg")));
    const QStringList stored = records();
    ASSERT_EQ(stored.size(), 2);
    // The ID is left out since the database assigns it. What remains is the day of filing, the
    // table named after its year, and the description.
    EXPECT_EQ(stored[0].section(u' ', 1), QStringLiteral("1400/08/06 1400 عکس اول"));
    EXPECT_EQ(stored[1].section(u' ', 1), QStringLiteral("1400/08/06 1400 عکس دوم"));
    const qint32 first = stored[0].section(u' ', 0, 0).toInt();
    const qint32 second = stored[1].section(u' ', 0, 0).toInt();
    EXPECT_TRUE(looksLike(storedPicture(dm(), QStringLiteral("1400"), first), Qt::red));
    EXPECT_TRUE(looksLike(storedPicture(dm(), QStringLiteral("1400"), second), Qt::blue));
    // Each record also has a preview, which keeps the size of the full picture, here 64 x 48.
    for (const qint32 ID : {first, second}) {
        const std::optional<StoredPreview> preview = ReadPreview(dm().ADOConnection1, ID);
        ASSERT_TRUE(preview) << ID;
        EXPECT_EQ(preview->pictureSize, QSize(64, 48));
    }
    // The list is left on the new record.
    EXPECT_EQ(dm().Query_imageinfo.RecordCount(), 2);
    EXPECT_EQ(dm().Query_imageinfo.FieldByName(QStringLiteral("ID")).toInt(), second);
}

TEST_F(PictureEditorTest, AsksAboutFilesOverTheSizeLimitOnly) {
    writeJpeg(file("limit.jpg"), Qt::green, 500000);
    writeJpeg(file("over.jpg"), Qt::green, 500001);
    writeJpeg(file("gone.jpg"), Qt::green, 600000);
    struct Case {
        const char* file;
        bool removed;
        bool asked;
    } cases[] = {{"limit.jpg", false, false}, {"over.jpg", false, true}, {"gone.jpg", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        run.dialogs.shown.clear();
        openForNew();
        load(file(QLatin1String(c.file)));
        if (c.removed)
            QFile::remove(file(QLatin1String(c.file)));
        editor().Edit1->setText(QStringLiteral("بزرگ"));
        if (c.asked)
            run.dialogs.answerNext(true);
        store();
        EXPECT_EQ(run.dialogs.shown, c.asked ? QStringList{sizeQuestion} : QStringList());
        EXPECT_FALSE(editor().isVisible());
    }
    // The shown texts are cleared in each round but the icons are not, so a single warning here
    // covers all three rounds.
    EXPECT_EQ(run.dialogs.icons, std::deque<DialogIcon>{DialogIcon::Warning});
    EXPECT_EQ(records().size(), 3);
}

TEST_F(PictureEditorTest, RefusesInOrderSizeThenDescriptionThenPicture) {
    writeJpeg(file("big.jpg"), Qt::yellow, 700000);
    writeFile(file("broken.jpg"), "not a picture");
    openForNew();
    // With neither file nor description, the missing description is what gets reported.
    store();
    EXPECT_EQ(run.dialogs.shown, QStringList{describeIt}) << "no file chosen yet: no size question";
    EXPECT_FALSE(tableExists(dm(), QStringLiteral("1400"))) << "the year's table waits for a description";

    load(file("big.jpg"));
    editor().Edit1->clear();
    // Declining the size question ends this store at once. Accepting it in the next one leads on
    // to the missing description.
    run.dialogs.answerNext(false);
    store();
    run.dialogs.answerNext(true);
    store();
    editor().Edit1->setText(QStringLiteral("بعد از پاک کردن"));
    // This button takes the picture out of the view but does not forget the chosen file, so the
    // next store still asks about its size before it asks for a picture.
    QTest::mouseClick(editor().sSpeedButton4, Qt::LeftButton);
    EXPECT_FALSE(editor().ImageEnDBVect1->isVisible());
    run.dialogs.answerNext(true);
    store();
    // The first entry is the earlier request for a description. The rest splits into three stores:
    // size; size and description; size and picture.
    EXPECT_EQ(run.dialogs.shown.mid(1),
              (QStringList{sizeQuestion, sizeQuestion, describeIt, sizeQuestion, choosePicture}));
    EXPECT_TRUE(tableExists(dm(), QStringLiteral("1400"))) << "made before the picture check";

    // A file that cannot be read places nothing: the view stays hidden and the count at 0.
    load(file("broken.jpg"));
    EXPECT_EQ(run.dialogs.shown.last(), unreadable);
    EXPECT_FALSE(editor().ImageEnDBVect1->isVisible());
    EXPECT_EQ(editor().Clk, 0);
    store();
    EXPECT_EQ(run.dialogs.shown.last(), choosePicture);

    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(PictureEditorTest, ChangesARecordOfAnOlderYearInItsOwnTable) {
    const qint32 ID = filePicture(dm(), customer, QStringLiteral("1398/05/01"), QStringLiteral("1398"),
                                  QStringLiteral("قديمي"), plainPicture(Qt::cyan));
    listPictures(dm(), customer);
    openForChange(ID, QStringLiteral("1398"));
    editor().Edit1->setText(QStringLiteral("تازه"));
    store();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << "no file chosen since the start: no size question";
    // The date moves to the day of the change, while the table stays 1398, where the picture lies.
    EXPECT_EQ(records(), QStringList{QString::number(ID) + QStringLiteral(" 1400/08/06 1398 تازه")});
    EXPECT_TRUE(samePicture(storedPicture(dm(), QStringLiteral("1398"), ID), plainPicture(Qt::cyan)));
    ASSERT_TRUE(tableExists(dm(), QStringLiteral("1400")));
    // The current year's table is made even for a change to an older record, but gets no row.
    EXPECT_EQ(column(dm(), QStringLiteral("select count(*) from \"1400\"")),
              QStringList{QStringLiteral("0")});

    writeJpeg(file("new.jpg"), Qt::magenta);
    openForChange(ID, QStringLiteral("1398"));
    load(file("new.jpg"));
    store();
    EXPECT_TRUE(looksLike(storedPicture(dm(), QStringLiteral("1398"), ID), Qt::magenta));
    // The new picture replaced the old one in its row; a second row would mean that it had been
    // added beside it.
    EXPECT_EQ(column(dm(), QStringLiteral("select count(*) from \"1398\"")),
              QStringList{QStringLiteral("1")});
}

// A store that fails leaves the archive as it was and the editor open with its contents, ready to try
// again.
TEST_F(PictureEditorTest, AFailedStoreLeavesNothingBehind) {
    const qint32 ID = filePicture(dm(), customer, QStringLiteral("1399/01/01"), QStringLiteral("1399"),
                                  QStringLiteral("قبلي"), plainPicture(Qt::gray));
    // The year's table normally appears with the first store. It is made here because a trigger
    // needs an existing table.
    chk_db(dm().ADOConnection1, QStringLiteral("1400"));
    // One trigger blocks the insert that files a new picture, the other the update that changes an
    // old one, so both modes fail at the picture itself.
    dm().ADOConnection1.Execute(QStringLiteral(
        "create trigger refuse before insert on \"1400\" begin select raise(abort, 'disk full'); end"));
    dm().ADOConnection1.Execute(QStringLiteral(
        "create trigger refuse2 before update on \"1399\" begin select raise(abort, 'disk full'); end"));
    writeJpeg(file("red.jpg"), Qt::red);
    const QStringList before = records();

    openForNew();
    load(file("red.jpg"));
    editor().Edit1->setText(QStringLiteral("جديد"));
    store();
    EXPECT_EQ(run.dialogs.shown, QStringList{storeFailed});
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().Edit1->text(), QStringLiteral("جديد"));
    // No trigger guards Image_info, so unchanged records mean that nothing written there outlives
    // the failure of the picture.
    EXPECT_EQ(records(), before);

    listPictures(dm(), customer);
    openForChange(ID, QStringLiteral("1399"));
    load(file("red.jpg"));
    editor().Edit1->setText(QStringLiteral("عوض شده"));
    store();
    EXPECT_EQ(run.dialogs.shown, (QStringList{storeFailed, storeFailed}));
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(records(), before) << "the description and date stay with the old picture";
    EXPECT_TRUE(samePicture(storedPicture(dm(), QStringLiteral("1399"), ID), plainPicture(Qt::gray)));

    dm().ADOConnection1.Execute(QStringLiteral("drop trigger refuse2"));
    // Nothing is loaded or typed again: the store works from what the editor kept. The trigger on
    // 1400 is still there but does not matter, as this change updates 1399.
    store();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(records(), QStringList{QString::number(ID) + QStringLiteral(" 1400/08/06 1399 عوض شده")});
}

TEST_F(PictureEditorTest, MenuSavesAtQuality80AndShowsThePictureFullScreen) {
    writeJpeg(file("red.jpg"), Qt::red);
    openForNew();
    load(file("red.jpg"));
    QMenu& menu = *editor().PopupMenu1;
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("ذخيره بصورت فايل"));
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_EQ(menu.actions()[2]->text(), QStringLiteral("نمايش تصوير بصورت تمام صفحه"));

    run.fileDialogs.answerNext(file("saved.jpg"));
    menu.actions()[0]->trigger();
    // A first quantisation value of 6 belongs to quality 80; at 100 it would be 1.
    EXPECT_EQ(jpegQuantisation(file("saved.jpg")), 6);

    TFormFullScreen& fullScreen = *run.program->FormFullScreen;
    QImage shown;
    // The handler is set before the menu command runs, so it is ready when the window appears. It
    // copies the picture and closes the window, and the checks after the trigger rely on both
    // having happened.
    whenShown(&fullScreen, [&] {
        shown = fullScreen.ImageEnDBVect1->picture();
        fullScreen.close();
    });
    menu.actions()[2]->trigger();
    EXPECT_EQ(shown.size(), QSize(64, 48));
    EXPECT_TRUE(looksLike(shown, Qt::red));
    EXPECT_TRUE(editor().isVisible());
}

// A picture no blob can hold is refused as it loads, so neither mode files a picture that is not there.
TEST_F(PictureEditorTest, RefusesAPictureTooLargeForTheArchiveAsItLoads) {
    const qint32 ID = filePicture(dm(), customer, QStringLiteral("1399/01/01"), QStringLiteral("1399"),
                                  QStringLiteral("قبلي"), plainPicture(Qt::gray));
    // The stored bytes are kept for comparison, since a picture encoded afresh could look the same
    // and still differ.
    const QByteArray stored = ReadPictureBlob(dm().ADOConnection1, QStringLiteral("1399"), ID);
    for (const QSize size : kOversizedPictures) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(writeFlatPng(file("large.png"), size));
        run.dialogs.shown.clear();
        openForNew();
        editor().Edit1->setText(QStringLiteral("بزرگ"));
        load(file("large.png"));
        EXPECT_FALSE(editor().ImageEnDBVect1->isVisible());
        EXPECT_EQ(editor().Clk, 0);
        store();
        // The refused file placed nothing, so the store finds no picture. The one record counted
        // below is the one filed at the start.
        EXPECT_EQ(run.dialogs.shown, (QStringList{unreadable, choosePicture}));
        EXPECT_TRUE(editor().isVisible());
        EXPECT_EQ(records().size(), 1);

        // The list is read again so that openForChange finds the record from the beginning.
        listPictures(dm(), customer);
        openForChange(ID, QStringLiteral("1399"));
        load(file("large.png"));
        // In a change the refusal leaves the old picture in the view. The store therefore goes
        // through, and its blob must come out byte for byte the same.
        EXPECT_TRUE(samePicture(editor().ImageEnDBVect1->picture(), plainPicture(Qt::gray)));
        store();
        EXPECT_EQ(run.dialogs.shown, (QStringList{unreadable, choosePicture, unreadable}));
        EXPECT_FALSE(editor().isVisible());
        EXPECT_EQ(ReadPictureBlob(dm().ADOConnection1, QStringLiteral("1399"), ID), stored);
    }
}

// A large picture decodes and stores off the window's thread: events go on meanwhile, and no command
// works until the work is done, so a second press of store files nothing more.
TEST_F(PictureEditorTest, TheWindowStaysLiveWhileItWorksAndTakesNoSecondCommand) {
    // Noise hardly compresses: 1600 x 1200 pixels of three bytes are about 5.7 million bytes, well
    // over the size limit, so the store below asks its question.
    ASSERT_TRUE(noise(1600, 1200).save(file("large.png")));
    const auto pressEverything = [this] {
        // An answer is queued in case the load button does respond. A second dialog would then go
        // through and be noticed in the count of initial paths.
        run.fileDialogs.answerNext(file("large.png"));
        for (QToolButton* button :
             {editor().sSpeedButton7, editor().sSpeedButton2, editor().sSpeedButton4, editor().sSpeedButton1})
            QTest::mouseClick(button, Qt::LeftButton);
    };
    openForNew();
    editor().Edit1->setText(QStringLiteral("بزرگ"));
    bool firedWhileLoading = false;
    // A timer of zero runs at the next turn of the event loop, which comes while load waits for
    // the worker. The view being still hidden proves that the file was not yet placed.
    QTimer::singleShot(0, &editor(), [&] {
        firedWhileLoading = editor().ImageEnDBVect1->isHidden();
        pressEverything();
    });
    load(file("large.png"));
    EXPECT_TRUE(firedWhileLoading);
    EXPECT_TRUE(run.dialogs.shown.isEmpty()) << "a store began while the file loaded";
    EXPECT_EQ(editor().Clk, 1);

    // One answer is enough, as a single store should ask just once.
    run.dialogs.answerNext(true);
    bool firedWhileStoring = false;
    QTimer::singleShot(0, &editor(), [&] {
        // No record yet means that the presses came before the store was finished.
        firedWhileStoring = records().isEmpty();
        pressEverything();
    });
    store();
    EXPECT_TRUE(firedWhileStoring);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(run.dialogs.shown, QStringList{sizeQuestion});
    EXPECT_EQ(run.fileDialogs.initialPaths.size(), 1) << "a second file dialog opened";
    EXPECT_EQ(editor().Clk, 1) << "the picture was cleared";
    EXPECT_EQ(records().size(), 1);
    EXPECT_TRUE(
        samePicture(storedPicture(dm(), QStringLiteral("1400"), records()[0].section(u' ', 0, 0).toInt()),
                    noise(1600, 1200)));
}

// Opening a record for a change leaves its stored picture to a worker: the editor opens inert with an
// empty view, and the picture arrives once decoded.
TEST_F(PictureEditorTest, OpeningARecordForAChangeDecodesItsPictureOffTheWindowsThread) {
    const qint32 ID = filePicture(dm(), customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"),
                                  QStringLiteral("بزرگ"), noise(1600, 1200));
    // openForChange is not used because it waits for the picture. The state straight after
    // prepareModify has to be seen before any event is handled.
    run.program->session.ID_info = ID;
    run.program->session.Flag2 = 2;
    editor().prepareModify(QStringLiteral("بزرگ"),
                           ReadPictureBlob(dm().ADOConnection1, QStringLiteral("1400"), ID));
    EXPECT_TRUE(editor().working());
    EXPECT_TRUE(editor().ImageEnDBVect1->picture().isNull());
    open();
    waitForTheWork();
    EXPECT_TRUE(samePicture(editor().ImageEnDBVect1->picture(), noise(1600, 1200)));
}

// A phone's HEIC files as the file itself, and shows as it was taken.
TEST_F(PictureEditorTest, FilesAHeicAsTheFileItself) {
    const QByteArray heic = heifEncoded(plainPicture(Qt::red));
    // Without the encoder the test fails here instead of passing with nothing checked.
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc (package libheif-examples) makes the test's HEIC";
    writeFile(file("phone.heic"), heic);
    openForNew();
    load(file("phone.heic"));
    EXPECT_TRUE(looksLike(editor().ImageEnDBVect1->picture(), Qt::red));
    editor().Edit1->setText(QStringLiteral("گوشي"));
    store();
    EXPECT_FALSE(editor().isVisible());
    const qint32 ID = records()[0].section(u' ', 0, 0).toInt();
    const QByteArray blob = ReadPictureBlob(dm().ADOConnection1, QStringLiteral("1400"), ID);
    // The blob carries the file's own bytes, unchanged by any new encoding, and storedPicture can
    // still decode it.
    EXPECT_EQ(PictureBlob::originalFileOf(blob), QByteArrayView(heic));
    EXPECT_TRUE(looksLike(storedPicture(dm(), QStringLiteral("1400"), ID), Qt::red));
}

// A file that does not decode is refused as it loads, and nothing is stored: a JPEG that holds no JPEG,
// and a HEIC cut short.
TEST_F(PictureEditorTest, RefusesFilesThatDoNotDecode) {
    // The first four bytes are those of a real JPEG, so looking at the start of the file is not
    // enough; only decoding shows that the rest is filler.
    writeFile(file("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2000, 'x'));
    const QByteArray heic = heifEncoded(plainPicture(Qt::red));
    ASSERT_FALSE(heic.isEmpty());
    writeFile(file("cut.heic"), heic.first(heic.size() / 2));
    for (const char* name : {"broken.jpg", "cut.heic"}) {
        SCOPED_TRACE(name);
        run.dialogs.shown.clear();
        openForNew();
        editor().Edit1->setText(QStringLiteral("خراب"));
        load(file(name));
        EXPECT_FALSE(editor().ImageEnDBVect1->isVisible());
        store();
        // The load reports the unreadable file, and the store then finds no picture. The
        // description is filled in beforehand so that its own request does not come first.
        EXPECT_EQ(run.dialogs.shown, (QStringList{unreadable, choosePicture}));
        EXPECT_TRUE(records().isEmpty());
    }
}

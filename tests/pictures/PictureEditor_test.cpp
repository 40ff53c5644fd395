/*
 * Runs PictureEditor::Store against real archives and checks what a store leaves behind: the next
 * step it returns, the dialogs shown, the rows of Image_info and the stored blob. The session
 * carries much of the input, with Flag2 at 1 to file a new record and at 2 to modify the record in
 * ID_info. Store answers with a future, so a test lets this thread's events run until it finishes
 * and then looks at the archive. The archives are a temporary file, a file on a network folder
 * and, for the modify test, one on each engine.
 */
#include "pictures/PictureEditor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "pictures/ListedPicture.h"
#include "pictures/PictureWorkers.h"
#include "session/SessionValues.h"
#include "support/Customers.h"
#include "support/EngineArchive.h"
#include "support/NetworkFolder.h"
#include "support/Pictures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

class PictureEditorStoreTest : public ::testing::Test {
protected:
    // The archive has to be open before a customer can be added, and the new customer's id goes
    // into the session because Store files under it.
    void SetUp() override {
        dm.OpenDataBase({0, QString()}, folder.Path_DB());
        session.ID_Customer =
            static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"), {}, {}));
        // Sal is the year of DDate. Blobs are looked up by year and ID, so a test that changes one
        // value must keep the other in step.
        session.DDate = QStringLiteral("1400/08/06");
        session.Sal = QStringLiteral("1400");
    }

    // Stores as the window does: the work runs on other threads while this one waits for the result.
    PictureEditor::Next store(const EditorContents& contents) {
        // The PictureEditor below is a temporary, gone as soon as Store returns. What the work may
        // still need afterwards, namely dm, session, dialogs and window, lives past the wait.
        QObject window;
        QFuture<PictureEditor::Next> next = PictureEditor(dm, session, dialogs).Store(contents, window);
        // qWaitFor keeps handling this thread's events. A plain blocking wait would hold up any
        // part of the store that is handed back to this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, 60000));
        return next.result();
    }

    // One string per record with its ID, date and description, so comparing two lists shows a
    // record added, removed or changed in either field.
    QStringList records() {
        return column(dm, QStringLiteral("select ID || ' ' || DDate || ' ' || Description from Image_info"));
    }

    // Members are destroyed in reverse order: dm closes before the folder holding its archive is
    // removed.
    TempProgramFolder folder;
    TDM dm{TempProgramFolder::databasePassword()};
    SessionValues session;
    ScriptedDialogs dialogs;
};

}  // namespace

// A picture whose blob cannot be written is a failed store in either mode: nothing is filed and the
// editor stays open.
TEST_F(PictureEditorStoreTest, APictureNoBlobCanHoldIsAFailedStore) {
    // The record filed here is what mode 2 tries to modify, and in mode 1 it shows that a failed
    // new record leaves earlier ones alone.
    const qint32 ID = filePicture(dm, session.ID_Customer, QStringLiteral("1399/01/01"),
                                  QStringLiteral("1399"), QStringLiteral("قبلي"), plainPicture(Qt::gray));
    const QByteArray stored = ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1399"), ID);
    const QStringList before = records();
    // Only the width is the obstacle: at one bit a pixel a line takes 8752 bytes, so the whole
    // image needs just 17,504.
    QImage tooWide(70000, 2, QImage::Format_Mono);
    tooWide.fill(0);
    for (const qint32 mode : {1, 2}) {
        SCOPED_TRACE(mode);
        session.Flag2 = mode;
        session.ID_info = ID;
        // The last field brings no ready bytes, so the blob has to be made from the pixels, and
        // that is the step that fails.
        EXPECT_EQ(store({QStringLiteral("بزرگ"), 1, true, tooWide, QString(), QByteArray()}),
                  PictureEditor::Next::StayOpen);
    }
    // Two copies of the message, one for each mode.
    EXPECT_EQ(dialogs.shown, QStringList(2, QStringLiteral("خطا در ذخيره سازي")));
    EXPECT_EQ(records(), before);
    // Compared byte for byte, because a failed modify could leave the row as it was and still have
    // touched the blob.
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1399"), ID), stored);
}

// Another workstation may file a record for the customer between this store's commit and the list's
// reading: the list still lands on the record this store filed.
TEST_F(PictureEditorStoreTest, TheListLandsOnTheFiledRecordEvenWhenAnotherFollowsIt) {
    session.Flag2 = 1;
    QObject window;
    QFuture<PictureEditor::Next> next = PictureEditor(dm, session, dialogs)
                                            .Store({QStringLiteral("اين"), 1, true, plainPicture(Qt::red),
                                                    QString(), originalBlob(plainPicture(Qt::red))},
                                                   window);
    // This blocks without handling events: the workers finish their part, the commit included,
    // while whatever the store still has to do on this thread waits. That opens the gap in which
    // the other record is filed.
    pictureWorkers().waitForDone();
    // This record is filed later for the same customer, so a list that simply went to its last row
    // would land here.
    filePicture(dm, session.ID_Customer, session.DDate, session.Sal, QStringLiteral("ديگري"),
                plainPicture(Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, 60000));
    EXPECT_EQ(next.result(), PictureEditor::Next::Close);
    // Both records are listed, which gives the check of the current row its meaning.
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 2);
    EXPECT_EQ(dm.Query_imageinfo.FieldByName(QStringLiteral("Description")).toString(),
              QStringLiteral("اين"));
}

// An archive on a network folder is held by the window's connection alone, which then takes the write.
TEST(PictureEditorOnANetworkFolderTest, FilesThroughTheConnectionThatHoldsTheArchive) {
    NetworkFolder share;
    if (!share.mounted())
        GTEST_SKIP() << "this machine mounts no FUSE folder (bindfs, /dev/fuse)";
    // The file name is joined on directly, so path() must end with a separator for the archive to
    // land inside the folder.
    createArchive(share.path() + QStringLiteral("database.mdb"), TempProgramFolder::databasePassword());
    TDM dm{TempProgramFolder::databasePassword()};
    dm.OpenDataBase({0, QString()}, share.path());
    // Without the exclusive hold the rest would pass without testing anything special, so the test
    // stops here if it is missing.
    ASSERT_TRUE(dm.ADOConnection1.HeldExclusively());
    SessionValues session;
    session.ID_Customer =
        static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"), {}, {}));
    session.DDate = QStringLiteral("1400/08/06");
    session.Sal = QStringLiteral("1400");
    session.Flag2 = 1;
    ScriptedDialogs dialogs;
    QObject window;
    QFuture<PictureEditor::Next> next = PictureEditor(dm, session, dialogs)
                                            .Store({QStringLiteral("شبكه"), 1, true, plainPicture(Qt::red),
                                                    QString(), originalBlob(plainPicture(Qt::red))},
                                                   window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, 60000));
    EXPECT_EQ(next.result(), PictureEditor::Next::Close);
    EXPECT_EQ(column(dm, QStringLiteral("select Description from Image_info")),
              QStringList{QStringLiteral("شبكه")});
    // The list's full picture is read back through the same connection.
    const FullPicture full = listedPicture(dm, session).full;
    QFuture<std::optional<QImage>> decoded = full.decoded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoded.isFinished(); }, 60000));
    ASSERT_TRUE(decoded.result().has_value());
    EXPECT_EQ(decoded.result()->pixelColor(1, 1), QColor(Qt::red));
}

// A picture changed without a new file keeps its stored bytes and takes the new description, on either
// engine.
class PictureEditorModifyTest : public ::testing::TestWithParam<Engine> {};

TEST_P(PictureEditorModifyTest, AChangedDescriptionIsFiledWithTheStoredPicture) {
    // The skip has to come first, since building the archive needs the engine.
    SKIP_WITHOUT_ENGINE(GetParam());
    const EngineArchive archive(GetParam());
    TDM dm{TempProgramFolder::databasePassword()};
    dm.OpenDataBase(archive.location(), archive.folder().Path_DB());
    SessionValues session;
    session.ID_Customer =
        static_cast<qint32>(addCustomer(dm, QStringLiteral("نام"), QStringLiteral("فاميل"), {}, {}));
    const qint32 ID = filePicture(dm, session.ID_Customer, QStringLiteral("1400/08/06"),
                                  QStringLiteral("1400"), QStringLiteral("قبلي"), plainPicture(Qt::gray));
    // These bytes serve twice: they are handed to Store as the picture's blob, and they are the
    // expected value at the end.
    const QByteArray stored = ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID);
    session.Flag2 = 2;
    session.ID_info = ID;
    session.infoCustomerId = session.ID_Customer;
    // The date moves by one day within 1400, so the blob is still looked up under the same year.
    session.DDate = QStringLiteral("1400/08/07");
    session.Sal = QStringLiteral("1400");
    ScriptedDialogs dialogs;
    QObject window;

    QFuture<PictureEditor::Next> next =
        PictureEditor(dm, session, dialogs)
            .Store({QStringLiteral("تازه"), 1, true, plainPicture(Qt::gray), QString(), stored}, window);

    ASSERT_TRUE(QTest::qWaitFor([&] { return next.isFinished(); }, 60000));
    EXPECT_EQ(next.result(), PictureEditor::Next::Close);
    EXPECT_EQ(dialogs.shown, QStringList());
    // A single description shows that the row was updated rather than a second one added.
    EXPECT_EQ(column(dm, QStringLiteral("select Description from Image_info")),
              QStringList{QStringLiteral("تازه")});
    EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), ID), stored);
}

INSTANTIATE_FOR_BOTH_ENGINES(PictureEditorModifyTest);

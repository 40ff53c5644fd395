/*
 * Runs BackgroundBatch against real archives and checks what it files, what it signals and on
 * which thread. The fixture prepares an SQLite archive with one customer and three picture files;
 * start() takes the connection and the request, filing announces each file, and finished brings
 * the outcome. The tests wait by running the event loop, because the outcome arrives only after
 * start() has returned. The last test uses an archive held exclusively by its connection, where
 * the filing shares the caller's thread.
 */
#include "pictures/BackgroundBatch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "database/ArchiveFile.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "support/ArchiveContent.h"
#include "support/Customers.h"
#include "support/EngineArchive.h"
#include "support/NetworkFolder.h"
#include "support/Pictures.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

class BackgroundBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        openArchive(connection, archive.name());
        customer = static_cast<qint32>(addCustomer(connection, u"نام"_qs, u"فاميل"_qs, {}, {}));
        // The shades differ (red 0, 60, 120), so no file is a byte-for-byte duplicate of another,
        // which a filing would skip.
        for (int i = 0; i < 3; ++i) {
            files << dir.filePath(u"%1.png"_qs.arg(i));
            QFile file(files.last());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pictureFileOf(plainPicture(QColor(60 * i, 0, 0))));
        }
    }

    BatchRequest request() const { return {customer, {}, u"1403/05/12"_qs, u"1403"_qs, files}; }

    // Counts the whole table, for any customer; count(*) gives exactly one row, so a single step
    // is enough.
    qint64 records() {
        Statement count(connection, u"select count(*) from Image_info"_qs);
        count.step();
        return count.int64(0);
    }

    // Members are destroyed in reverse order, so the connection goes before the archive it has
    // open.
    EngineArchive archive{Engine::Sqlite};
    DatabaseConnection connection;
    QTemporaryDir dir;
    QStringList files;
    qint32 customer = 0;
};

}  // namespace

// Progress and the outcome reach the thread that started the filing, in order, while it runs its
// event loop.
TEST_F(BackgroundBatchTest, ReportsEachFileAndTheOutcomeOnTheStartingThread) {
    BackgroundBatch batch;
    QObject window;
    QStringList progress;
    std::optional<BatchOutcome> outcome;
    // With window as the context object, Qt runs the handler on the window's thread even when the
    // signal is emitted on another.
    QObject::connect(
        &batch, &BackgroundBatch::filing, &window, [&](const QString& path, int number, int count) {
            EXPECT_EQ(QThread::currentThread(), window.thread());
            progress << QStringLiteral("%1/%2 %3").arg(number).arg(count).arg(QFileInfo(path).fileName());
        });
    QObject::connect(&batch, &BackgroundBatch::finished, &window, [&](const BatchOutcome& finished) {
        // The batch must already count as ended when its outcome is delivered.
        EXPECT_FALSE(batch.running());
        outcome = finished;
    });

    batch.start(connection, request());

    EXPECT_TRUE(batch.running());
    // qWaitFor runs the event loop, which delivers the queued signals, and gives up after a
    // minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    EXPECT_EQ(progress, (QStringList{u"1/3 0.png"_qs, u"2/3 1.png"_qs, u"3/3 2.png"_qs}));
    EXPECT_EQ(outcome->filed.size(), 3);
    EXPECT_EQ(records(), 3);
}

// A window closed meanwhile stops the filing at the next file and waits for the file under way: no record
// is left half filed, and nothing is reported to the window that is gone.
TEST_F(BackgroundBatchTest, ClosingMeanwhileStopsAtTheNextFile) {
    bool finished = false;
    {
        // The inner scope destroys the batch straight after the start, as a closing window would.
        BackgroundBatch batch;
        QObject::connect(&batch, &BackgroundBatch::finished, [&] { finished = true; });
        batch.start(connection, request());
    }
    // Gives a signal that was still queued time to show itself.
    QTest::qWait(50);

    EXPECT_FALSE(finished);
    // Zero or one: the stop may come before the first file or while it is being filed.
    EXPECT_LE(records(), 1);
}

// An archive that the window's connection holds alone (a network folder) is filed on that connection, on
// the window's thread, with the window's events run between files, so that its stop button works.
TEST(BackgroundBatchOnANetworkFolderTest, FilesOnTheConnectionThatHoldsTheArchive) {
    NetworkFolder share;
    if (!share.mounted())
        GTEST_SKIP() << "this machine mounts no FUSE folder (bindfs, /dev/fuse)";
    createArchive(share.path() + u"database.mdb"_qs, TempProgramFolder::databasePassword());
    TDM dm{TempProgramFolder::databasePassword()};
    dm.OpenDataBase({0, QString()}, share.path());
    // The case depends on this: it is the exclusive hold that keeps the filing on the caller's
    // thread.
    ASSERT_TRUE(dm.ADOConnection1.HeldExclusively());
    const auto customer = static_cast<qint32>(addCustomer(dm, u"نام"_qs, u"فاميل"_qs, {}, {}));
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << dir.filePath(u"%1.png"_qs.arg(i));
        writeFile(files.last(), pictureFileOf(plainPicture(QColor(60 * i, 0, 0))));
    }

    BackgroundBatch batch;
    bool eventsRan = false;
    // Without a context object the handler runs directly on the emitting thread, so the check
    // below sees the thread that does the filing.
    QObject::connect(&batch, &BackgroundBatch::filing, [&](const QString&, int number, int) {
        EXPECT_EQ(QThread::currentThread(), batch.thread());
        // A zero timer fires only when the event loop runs, so finding the flag set at file 2
        // proves that events were handled after file 1 was announced.
        if (number == 1)
            QTimer::singleShot(0, [&] { eventsRan = true; });
        if (number == 2) {
            EXPECT_TRUE(eventsRan);
            // The stop comes when file 2 has been announced: that file is still filed, and file 3
            // is neither filed nor listed as skipped.
            batch.stop();
        }
    });
    std::optional<BatchOutcome> outcome;
    QObject::connect(&batch, &BackgroundBatch::finished, [&](const BatchOutcome& ended) { outcome = ended; });
    batch.start(dm.ADOConnection1, {customer, {}, u"1403/05/12"_qs, u"1403"_qs, files});
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));

    EXPECT_EQ(outcome->filed.size(), 2);
    EXPECT_TRUE(outcome->skipped.isEmpty());
    EXPECT_TRUE(outcome->stopped);
    // The request has an empty description, so each record takes its file's name.
    EXPECT_EQ(column(dm, u"select Description from Image_info order by ID"_qs),
              (QStringList{u"0.png"_qs, u"1.png"_qs}));
    dm.CloseDataBase();
}

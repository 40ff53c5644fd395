/*
 * Lets two workstations work on one archive and checks that neither harms what the other has done.
 * Each has its own connection and its own lists, so they meet only in the archive. Most tests load
 * a list at the reception, change the archive from the studio and then act on the reception's
 * outdated list; that order is what makes the list outdated. The outcome is read from the last
 * dialog shown, the record counts and the blobs. Two tests use a second thread, for stores at the
 * same time and for a delete that has to wait for a lock.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QImage>
#include <QTest>
#include <atomic>
#include <thread>

#include "customers/CustomerEditor.h"
#include "customers/CustomerList.h"
#include "database/DatabaseError.h"
#include "database/RecycleBin.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureList.h"
#include "session/SessionValues.h"
#include "support/Customers.h"
#include "support/EngineArchive.h"
#include "support/ScriptedDialogs.h"
#include "support/ServerProbe.h"

using namespace morvalen;

namespace {

QByteArray blobOf(QRgb colour) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(colour);
    return PictureBlob::write(picture);
}

// One program on one workstation: its own data module, connection and windows' logic.
struct Workstation {
    explicit Workstation(const EngineArchive& archive) {
        dm.OpenDataBase(archive.location(), archive.folder().Path_DB());
    }

    // The year 1401 given here is the one that the tests pass to ReadPictureBlob to find the blob
    // again.
    qint32 file(qint64 customer, const QByteArray& blob) {
        return addPicture(dm.ADOConnection1, {static_cast<qint32>(customer), QStringLiteral("1401/05/05"),
                                              QStringLiteral("1401"), QStringLiteral("عکس"), blob});
    }
    // Shows the customer list with that customer selected.
    void select(qint64 id) {
        // Rows count from 0 in valueAt() but from 1 in setRecNo(), hence row + 1. An id that is
        // not in the list raises no error and leaves the selection where View() put it.
        customers.View();
        Query& list = dm.Query_Customer;
        for (int row = 0; row < list.RecordCount(); ++row)
            if (list.valueAt(row, list.FieldIndex(QStringLiteral("id"))).toLongLong() == id)
                list.setRecNo(row + 1);
    }

    // The lists are built from dm, session and dialogs, so these three must stay declared above
    // them: members are constructed in this order and destroyed in reverse.
    TDM dm{TempProgramFolder::databasePassword()};
    SessionValues session;
    ScriptedDialogs dialogs;
    CustomerList customers{dm, session, dialogs};
    PictureList pictures{dm, session, dialogs};
};

// Tells when a workstation's connection waits for a lock that another connection holds. On a file,
// SQLite calls the busy handler that this puts in place of the connection's busy timeout (which the
// other tests of two workstations exercise) and that waits up to a minute; on the server, a lock asked
// for in the archive's database is not granted yet.
class LockWaitWatch {
public:
    LockWaitWatch(Workstation& station, const EngineArchive& archive)
        : handle_(station.dm.ADOConnection1.handle()) {
        // The handle decides the way of watching: with one, SQLite's busy handler; without one, a
        // connection of the watch's own that asks the server.
        if (handle_)
            sqlite3_busy_handler(handle_, &LockWaitWatch::busy, this);
        else
            server_ = std::make_unique<ServerProbe>(archive.name());
    }
    // SQLite holds a pointer to this object, so the handler is removed before the object goes, and
    // the workstation must outlive the watch. The earlier busy timeout is not put back.
    ~LockWaitWatch() {
        if (handle_)
            sqlite3_busy_handler(handle_, nullptr, nullptr);
    }
    LockWaitWatch(const LockWaitWatch&) = delete;
    LockWaitWatch& operator=(const LockWaitWatch&) = delete;

    bool seen() {
        // This counts waiting locks at the moment of asking, whichever connection waits, so it
        // must be polled while the wait lasts. On a file busy_ stays true once set.
        if (server_)
            return server_->value(QStringLiteral("select count(*) from pg_locks l join pg_database d on "
                                                 "d.oid = l.database where not l.granted and "
                                                 "d.datname = current_database()")) != QStringLiteral("0");
        return busy_;
    }

private:
    // SQLite passes how often it has already called the handler for this lock. A nonzero result
    // tries again; with 1 ms of sleep a call, 60000 calls make about a minute, after which the
    // statement fails as busy.
    static int busy(void* watch, int count) {
        static_cast<LockWaitWatch*>(watch)->busy_ = true;
        sqlite3_sleep(1);
        return count < 60000;
    }

    sqlite3* handle_;
    std::unique_ptr<ServerProbe> server_;
    // Atomic because the handler sets it on the thread that runs the blocked statement while the
    // test's thread reads it.
    std::atomic<bool> busy_ = false;
};

// Two workstations on one archive, each with its own connection: once on a file, once on a server.
class TwoWorkstationsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        reception = std::make_unique<Workstation>(*archive);
        studio = std::make_unique<Workstation>(*archive);
        customer = addCustomer(reception->dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {},
                               QStringLiteral("09120000001"));
    }

    // Declared before the workstations, so it is destroyed after them and their connections.
    std::unique_ptr<EngineArchive> archive;
    std::unique_ptr<Workstation> reception;
    std::unique_ptr<Workstation> studio;
    qint64 customer = 0;
};

}  // namespace

TEST_P(TwoWorkstationsTest, StoresAtTheSameTimeEachGetTheirOwnRecordAndBlob) {
    constexpr int kEach = 8;
    // Each blob written is unique (it carries a layer identifier of its own).
    std::vector<QByteArray> receptionBlobs;
    std::vector<QByteArray> studioBlobs;
    // For i = 0 both colours are black, yet the two blobs differ by their identifiers, so a mix-up
    // would show there too.
    for (int i = 0; i < kEach; ++i) {
        receptionBlobs.push_back(blobOf(qRgb(i, 0, 0)));
        studioBlobs.push_back(blobOf(qRgb(0, 0, i)));
    }
    // Sized in advance: each thread writes only to its own vector, and the results are read after
    // the join, so no lock is needed.
    std::vector<qint32> receptionIds(kEach);
    std::vector<qint32> studioIds(kEach);
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i)
            studioIds[i] = studio->file(customer, studioBlobs[i]);
    });
    for (int i = 0; i < kEach; ++i)
        receptionIds[i] = reception->file(customer, receptionBlobs[i]);
    other.join();

    for (int i = 0; i < kEach; ++i) {
        // Each blob is read through the other workstation's connection, which shows that it
        // reached the archive.
        EXPECT_EQ(ReadPictureBlob(studio->dm.ADOConnection1, QStringLiteral("1401"), receptionIds[i]),
                  receptionBlobs[i]);
        EXPECT_EQ(ReadPictureBlob(reception->dm.ADOConnection1, QStringLiteral("1401"), studioIds[i]),
                  studioBlobs[i]);
    }
    std::vector<qint32> all = receptionIds;
    all.insert(all.end(), studioIds.begin(), studioIds.end());
    std::sort(all.begin(), all.end());
    // On sorted ids std::unique returns the end only if none occurs twice among the 16.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
}

TEST_P(TwoWorkstationsTest, ACustomerThatJustReceivedAPictureElsewhereIsNotDeleted) {
    // The list is loaded before the studio files the picture, so it cannot show the change.
    reception->select(customer);
    studio->file(customer, blobOf(qRgb(1, 2, 3)));
    reception->dialogs.answerNext(true);
    reception->customers.Delete();

    EXPECT_EQ(reception->dialogs.shown.last(),
              QStringLiteral("اين مشتري داراي اطلاعات مي باشد شما قادر به حذف آن نمي باشيد"));
    studio->select(customer);
    EXPECT_EQ(studio->dm.Query_Customer.RecordCount(), 1);
}

// The studio is filing a picture, not yet committed, as the reception deletes the customer: the delete
// waits for the filing to end and then refuses.
TEST_P(TwoWorkstationsTest, ADeleteWaitsForAPictureBeingFiledAndIsRefused) {
    reception->select(customer);
    reception->dialogs.answerNext(true);
    // The watch must be in place before the deleting thread starts, or the wait could begin
    // unseen.
    LockWaitWatch watch(*reception, *archive);
    // The transaction stays open until commit() below, so the locks taken by the new record are
    // still held when the delete starts.
    auto filing = std::make_unique<Transaction>(studio->dm.ADOConnection1);
    addPictureRecord(studio->dm, customer);
    std::atomic<bool> ended = false;
    std::thread deleting([&] {
        // An exception that left the thread's function would end the whole test program, so it is
        // turned into a failure here.
        try {
            reception->customers.Delete();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ended = true;
    });
    // ended stops the polling early if the delete finishes or throws without having waited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.seen() || ended; }, 60000));
    // Not an ASSERT: returning here would destroy a thread that is not joined, which ends the
    // program.
    EXPECT_TRUE(watch.seen()) << "the delete did not wait for the picture being filed";
    // The commit has to come before the join, as the delete is waiting for this very transaction.
    filing->commit();
    deleting.join();

    EXPECT_EQ(reception->dialogs.shown.last(),
              QStringLiteral("اين مشتري داراي اطلاعات مي باشد شما قادر به حذف آن نمي باشيد"));
}

TEST_P(TwoWorkstationsTest, EditingACustomerDeletedElsewhereSaysSoAndWritesNothing) {
    // The neighbour is there to show that the edit does not land on another customer's row.
    const qint64 neighbour = addCustomer(studio->dm, QStringLiteral("سارا"), QStringLiteral("کریمی"), {},
                                         QStringLiteral("09120000002"));
    reception->select(customer);
    reception->session.Flag = 2;
    ASSERT_TRUE(reception->customers.Loadedit());
    studio->select(customer);
    studio->dialogs.answerNext(true);
    studio->customers.Delete();

    CustomerEditor editor(reception->dm, reception->session, reception->dialogs);
    // None means only that the input was accepted; that the customer is gone is told by the
    // dialog.
    EXPECT_EQ(editor.Save({QStringLiteral("علی"), QStringLiteral("نو"), {}, QStringLiteral("09120000009")}),
              CustomerEditor::Refusal::None);
    EXPECT_EQ(reception->dialogs.shown.last(), kCustomerGone);
    reception->customers.View();
    EXPECT_EQ(reception->dm.Query_Customer.RecordCount(), 1);
    reception->select(neighbour);
    EXPECT_EQ(reception->dm.Query_Customer.FieldByName(QStringLiteral("mobail")).toString(),
              QStringLiteral("09120000002"));
}

TEST_P(TwoWorkstationsTest, ModifyingOrDeletingAPictureDeletedElsewhereFailsAndChangesNothing) {
    const qint32 gone = reception->file(customer, blobOf(qRgb(9, 9, 9)));
    const QByteArray keptBlob = blobOf(qRgb(8, 8, 8));
    const qint32 kept = reception->file(customer, keptBlob);
    reception->session.ID_Customer = qint32(customer);
    reception->pictures.View();
    // Deleted after View(), so the reception's list still holds the record.
    DeletePicture(studio->dm.ADOConnection1, gone, qint32(customer), QStringLiteral("1401"));

    EXPECT_THROW(modifyPicture(reception->dm.ADOConnection1,
                               {gone, qint32(customer), QStringLiteral("1401"), QStringLiteral("1401/06/06"),
                                QStringLiteral("x"), blobOf(qRgb(1, 1, 1))}),
                 RecordGone);
    // An empty blob shows that the failed change did not file the picture anew.
    EXPECT_TRUE(ReadPictureBlob(reception->dm.ADOConnection1, QStringLiteral("1401"), gone).isEmpty());
    EXPECT_EQ(ReadPictureBlob(reception->dm.ADOConnection1, QStringLiteral("1401"), kept), keptBlob);

    // The list, still showing the record, says it is gone and lists what is left.
    reception->dialogs.answerNext(true);
    // The result is true although the record had already been deleted elsewhere.
    EXPECT_TRUE(reception->pictures.Delete());
    EXPECT_EQ(reception->dialogs.shown.last(), kPictureGone);
    EXPECT_EQ(reception->dm.Query_imageinfo.RecordCount(), 1);
    EXPECT_EQ(ReadPictureBlob(reception->dm.ADOConnection1, QStringLiteral("1401"), kept), keptBlob);
}

TEST_P(TwoWorkstationsTest, DeletingACustomerDeletedElsewhereSaysSo) {
    reception->select(customer);
    studio->select(customer);
    studio->dialogs.answerNext(true);
    studio->customers.Delete();

    reception->dialogs.answerNext(true);
    reception->customers.Delete();
    EXPECT_EQ(reception->dialogs.shown.last(), kCustomerGone);
    // No View() is called here: Delete() itself has to leave the list up to date.
    EXPECT_EQ(reception->dm.Query_Customer.RecordCount(), 0);
}

INSTANTIATE_FOR_BOTH_ENGINES(TwoWorkstationsTest);

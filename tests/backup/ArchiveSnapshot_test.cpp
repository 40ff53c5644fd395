#include "backup/LiveArchive.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <utility>

#include "backup/BackupTestSupport.h"

namespace {

const ByteProgress ignoreProgress = [](qint64, qint64) {};

class LiveArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        makeArchive(archive, QStringLiteral("old"));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    QString archive = folder.filePath(QStringLiteral("database.mdb"));
};

TEST_F(LiveArchiveTest, AnArchiveIsInUseExactlyWhileAConnectionHoldsIt) {
    EXPECT_FALSE(archiveInUse(archive));
    {
        SqliteConnection other(archive);
        other.exec("SELECT count(*) FROM Customer");
        EXPECT_TRUE(archiveInUse(archive));
    }
    EXPECT_FALSE(archiveInUse(archive));
    EXPECT_FALSE(archiveInUse(path("missing.mdb")));
    writeFile(path("text.mdb"), "not an archive at all");
    EXPECT_FALSE(archiveInUse(path("text.mdb")));
}

// The snapshot holds what another connection has written only into its log, and nothing of what it
// writes while the copy goes on.
TEST_F(LiveArchiveTest, ASnapshotIsOfOneMomentAndHoldsWhatOthersKeepInTheirLog) {
    SqliteConnection other(archive);
    other.exec("PRAGMA wal_autocheckpoint=0");
    other.exec("INSERT INTO \"1400\" SELECT ID, randomblob(200000) FROM Customer");
    other.exec("INSERT INTO Customer (name) VALUES ('only in the log')");
    const QStringList names = other.column("SELECT name FROM Customer ORDER BY ID");

    bool wroteMeanwhile = false;
    compressSnapshot(archive, path("backup.Zip"), [&](qint64, qint64) {
        if (std::exchange(wroteMeanwhile, true))
            return;
        other.exec("DELETE FROM \"1400\"");
        other.exec("INSERT INTO Customer (name) VALUES ('written meanwhile')");
    });
    writeFile(path("snapshot.mdb"), pythonInflate(path("backup.Zip")));
    SqliteConnection snapshot(path("snapshot.mdb"));
    EXPECT_EQ(snapshot.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(snapshot.column("SELECT name FROM Customer ORDER BY ID"), names);
    EXPECT_EQ(snapshot.column("SELECT count(*) FROM \"1400\""), QStringList{QStringLiteral("45")});
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*snapshot-*")}, QDir::Files), QStringList());
}

// The journal of the replaced archive would be replayed onto the restored one; it must go.
TEST_F(LiveArchiveTest, RestoreReplacesTheArchiveAndLeavesNoStaleJournal) {
    makeArchive(path("new.mdb"), QStringLiteral("new"));
    Zip(path("new.mdb"), path("backup.Zip"), ignoreProgress);
    {
        // A journal left behind by a connection that ended without closing.
        SqliteConnection crashed(archive);
        crashed.exec("PRAGMA wal_autocheckpoint=0");
        crashed.exec("UPDATE Customer SET name = 'stale'");
        QFile::copy(archive + "-wal", path("saved-wal"));
        QFile::copy(archive + "-shm", path("saved-shm"));
    }
    QFile::copy(path("saved-wal"), archive + "-wal");
    QFile::copy(path("saved-shm"), archive + "-shm");

    restoreArchive(path("backup.Zip"), archive, ignoreProgress);
    EXPECT_EQ(customerNames(archive), customerNames(path("new.mdb")));
    EXPECT_FALSE(QFile::exists(archive + ".restored"));
}

TEST_F(LiveArchiveTest, RestoreRefusesAnArchiveThatIsInUseAndLeavesItUntouched) {
    makeArchive(path("new.mdb"), QStringLiteral("new"));
    Zip(path("new.mdb"), path("backup.Zip"), ignoreProgress);
    const QByteArray before = readAll(archive);
    SqliteConnection other(archive);
    other.exec("SELECT count(*) FROM Customer");

    EXPECT_THROW(restoreArchive(path("backup.Zip"), archive, ignoreProgress), BackupError);
    EXPECT_EQ(readAll(archive), before);
}

}  // namespace

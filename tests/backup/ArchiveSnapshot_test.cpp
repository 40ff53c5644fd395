#include "backup/ArchiveSnapshot.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <utility>

#include "backup/BackupTestSupport.h"

using namespace morvalen;

namespace {

// The snapshot holds what another connection has written only into its log, and nothing of what it
// writes while the copy goes on.
TEST(ArchiveSnapshotTest, ASnapshotIsOfOneMomentAndHoldsWhatOthersKeepInTheirLog) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    makeArchive(path("database.mdb"), QStringLiteral("old"));
    SqliteConnection other(path("database.mdb"));
    other.exec("PRAGMA wal_autocheckpoint=0");
    other.exec("INSERT INTO \"1400\" (radif_info, fldfile) SELECT ID, randomblob(200000) FROM Customer");
    other.exec("INSERT INTO Customer (name) VALUES ('only in the log')");
    const QStringList names = other.column("SELECT name FROM Customer ORDER BY ID");

    bool wroteMeanwhile = false;
    compressSnapshot(path("database.mdb"), path("backup.Zip"), [&](qint64, qint64) {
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

// The fingerprint of every blob: a few bytes from its middle.
const char* const kBlobPrints = "SELECT ID || ':' || hex(substr(fldfile, 1000, 8)) FROM \"1400\" ORDER BY ID";

// The backup, inflated into a file of its own, is a sound archive holding the customers and blobs.
void expectBackupHolds(const QString& backup, const QString& inflated, const QStringList& names,
                       const QStringList& prints) {
    writeFile(inflated, pythonInflate(backup));
    SqliteConnection snapshot(inflated);
    EXPECT_EQ(snapshot.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(snapshot.column("SELECT name FROM Customer ORDER BY ID"), names);
    EXPECT_EQ(snapshot.column(kBlobPrints), prints);
}

// Read in place, the archive needs no room beside it for a copy, and what others write and checkpoint
// while the backup reads stays out of it.
TEST(ArchiveSnapshotTest, TheArchiveIsReadInPlaceWhileOthersWriteAndCheckpoint) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    makeArchive(path("database.mdb"), QStringLiteral("old"));
    SqliteConnection other(path("database.mdb"));
    other.exec("PRAGMA wal_autocheckpoint=0");
    other.exec("INSERT INTO \"1400\" (radif_info, fldfile) SELECT ID, randomblob(200000) FROM Customer");
    const QStringList names = other.column("SELECT name FROM Customer ORDER BY ID");
    const QStringList prints = other.column(kBlobPrints);

    int reports = 0;
    QStringList copiesBeside;
    compressSnapshot(path("database.mdb"), path("backup.Zip"), [&](qint64, qint64) {
        copiesBeside << QDir(folder.path()).entryList({QStringLiteral("*snapshot-*")}, QDir::Files);
        if (++reports > 3)
            return;
        other.exec("UPDATE \"1400\" SET fldfile = randomblob(200000)");
        other.exec("INSERT INTO Customer (name) VALUES ('written meanwhile')");
        other.exec("PRAGMA wal_checkpoint");
    });
    copiesBeside.removeDuplicates();
    EXPECT_EQ(copiesBeside, QStringList());
    expectBackupHolds(path("backup.Zip"), path("snapshot.mdb"), names, prints);
}

// A reader of an older moment keeps the newer log out of the archive file: the backup still holds
// everything committed before it began.
TEST(ArchiveSnapshotTest, AnOlderReaderLeavesNothingCommittedOutOfTheBackup) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    makeArchive(path("database.mdb"), QStringLiteral("old"));
    SqliteConnection older(path("database.mdb"));
    older.exec("BEGIN");
    EXPECT_EQ(older.column("SELECT count(*) FROM Customer"), QStringList{QStringLiteral("40")});
    SqliteConnection writer(path("database.mdb"));
    writer.exec("UPDATE \"1400\" SET fldfile = randomblob(3000)");
    writer.exec("INSERT INTO Customer (name) VALUES ('after the older reader')");
    writer.exec("PRAGMA wal_checkpoint");
    const QStringList names = writer.column("SELECT name FROM Customer ORDER BY ID");
    const QStringList prints = writer.column(kBlobPrints);

    compressSnapshot(path("database.mdb"), path("backup.Zip"), [](qint64, qint64) {});
    expectBackupHolds(path("backup.Zip"), path("snapshot.mdb"), names, prints);
}

// Without a log, the shared lock of the read transaction keeps every writer out of the file.
TEST(ArchiveSnapshotTest, AnArchiveWithoutALogIsReadInPlace) {
    QTemporaryDir folder;
    const auto path = [&folder](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    makeArchive(path("database.mdb"), QStringLiteral("old"));
    SqliteConnection(path("database.mdb")).exec("PRAGMA journal_mode=delete");

    QStringList copiesBeside;
    compressSnapshot(path("database.mdb"), path("backup.Zip"), [&](qint64, qint64) {
        copiesBeside << QDir(folder.path()).entryList({QStringLiteral("*snapshot-*")}, QDir::Files);
    });
    EXPECT_EQ(copiesBeside, QStringList());
    EXPECT_EQ(pythonInflate(path("backup.Zip")), readAll(path("database.mdb")));
}

}  // namespace

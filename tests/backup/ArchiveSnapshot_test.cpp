#include "backup/ArchiveSnapshot.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <utility>

#include "backup/BackupTestSupport.h"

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

}  // namespace

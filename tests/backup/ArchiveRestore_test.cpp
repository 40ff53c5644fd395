#include "backup/ArchiveRestore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include "backup/BackupTestSupport.h"
#include "database/ActivityLog.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/SchemaVersion.h"
#include "support/FirstVersionArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

namespace {

const ByteProgress ignoreProgress = [](qint64, qint64) {};

class ArchiveRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        makeArchive(archive, QStringLiteral("old"));
        makeArchive(path("new.mdb"), QStringLiteral("new"));
        Zip(path("new.mdb"), path("backup.Zip"), ignoreProgress);
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    void restore() {
        restoreArchive(path("backup.Zip"), archive, SystemSettings().databasePassword, volumes,
                       ignoreProgress);
    }

    QTemporaryDir folder;
    QString archive = folder.filePath(QStringLiteral("database.mdb"));
    QString kept = folder.filePath(QStringLiteral("database-before-restore.mdb"));
    TempVolumes volumes;
};

// What a connection that ended without closing left in the log is part of the replaced archive; the
// restored archive has no journal that could be replayed onto it.
TEST_F(ArchiveRestoreTest, RestoreKeepsWhatTheLogHeldAndLeavesNoJournal) {
    {
        SqliteConnection crashed(archive);
        crashed.exec("PRAGMA wal_autocheckpoint=0");
        crashed.exec("UPDATE Customer SET name = 'in the log'");
        QFile::copy(archive + "-wal", path("saved-wal"));
        QFile::copy(archive + "-shm", path("saved-shm"));
    }
    QFile::copy(path("saved-wal"), archive + "-wal");
    QFile::copy(path("saved-shm"), archive + "-shm");

    restore();
    EXPECT_EQ(customerNames(archive), customerNames(path("new.mdb")));
    EXPECT_EQ(customerNames(kept).first(), QStringLiteral("in the log"));
    EXPECT_FALSE(QFile::exists(archive + "-wal"));
    EXPECT_FALSE(QFile::exists(archive + "-journal"));
}

TEST_F(ArchiveRestoreTest, RestoreRefusesAnArchiveThatIsInUseAndLeavesItUntouched) {
    const QByteArray before = readAll(archive);
    SqliteConnection other(archive);
    other.exec("SELECT count(*) FROM Customer");

    EXPECT_THROW(restore(), BackupError);
    EXPECT_EQ(readAll(archive), before);
    EXPECT_FALSE(QFile::exists(kept));
}

// Nothing can be open on a missing archive, or on a file that is no archive at all, such as the text a
// careless restore once put there: the restored archive takes its place, and the text is kept.
TEST_F(ArchiveRestoreTest, RestorePutsTheArchiveWhereThereIsNoneOrNoSqliteFile) {
    QFile::remove(archive);
    restore();
    EXPECT_EQ(customerNames(archive), customerNames(path("new.mdb")));
    EXPECT_EQ(fileMode(archive), 0600);
    EXPECT_FALSE(QFile::exists(kept));

    writeFile(archive, "not an archive");
    QFile::setPermissions(archive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    restore();
    EXPECT_EQ(customerNames(archive), customerNames(path("new.mdb")));
    EXPECT_EQ(fileMode(archive), 0640);
    EXPECT_EQ(readAll(kept), QByteArray("not an archive"));
}

// A rollback journal, unlike the log, lets the restored archive bring its own page size.
TEST_F(ArchiveRestoreTest, TheRestoredArchiveMayHaveAnotherPageSize) {
    {
        SqliteConnection bigger(path("new.mdb"));
        bigger.exec("PRAGMA journal_mode=DELETE");
        bigger.exec("PRAGMA page_size=8192");
        bigger.exec("VACUUM");
        bigger.exec("PRAGMA journal_mode=WAL");
    }
    Zip(path("new.mdb"), path("backup.Zip"), ignoreProgress);

    restore();
    SqliteConnection restored(archive);
    EXPECT_EQ(restored.column("PRAGMA page_size"), QStringList{QStringLiteral("8192")});
    EXPECT_EQ(restored.column("PRAGMA journal_mode"), QStringList{QStringLiteral("wal")});
    EXPECT_EQ(restored.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(restored.column("SELECT name FROM Customer ORDER BY ID"), customerNames(path("new.mdb")));
}

}  // namespace

// Windows of other programs hold records by ID: no ID the replaced archive handed out, also one whose row
// was deleted since, is handed out again; a table whose counter the backup never started gets one.
TEST_F(ArchiveRestoreTest, IdsAfterARestoreNeverRepeatOneHandedOutBefore) {
    const auto counters = [this] {
        SqliteConnection db(archive);
        QMap<QString, qint64> seq;
        for (const QString& row : db.column("SELECT name || '=' || seq FROM sqlite_sequence"))
            seq[row.section(u'=', 0, 0)] = row.section(u'=', 1).toLongLong();
        return seq;
    };
    {
        SqliteConnection old(archive);
        old.exec("INSERT INTO Customer (name) VALUES ('gone')");
        old.exec("DELETE FROM Customer WHERE name = 'gone'");
        old.exec("INSERT INTO Image_info (Radif_Customer, TableName) VALUES (1, '1400')");
    }
    const QMap<QString, qint64> handedOut = counters();
    ASSERT_EQ(handedOut.keys(), (QStringList{u"1400"_qs, u"Customer"_qs, u"Image_info"_qs}));

    restore();
    {
        SqliteConnection restored(archive);
        restored.exec("INSERT INTO Customer (name) VALUES ('new')");
        restored.exec("INSERT INTO Image_info (Radif_Customer, TableName) VALUES (1, '1400')");
        restored.exec("INSERT INTO \"1400\" (radif_info) VALUES (1)");
    }
    QMap<QString, qint64> next = handedOut;
    for (qint64& seq : next)
        ++seq;
    // The restore's own line in the activity log.
    next[u"activity_log"_qs] = 1;
    EXPECT_EQ(counters(), next);
}

// A backup made before schema versions were recorded restores as it is, upgraded to take the restore's line
// in the activity log.
TEST_F(ArchiveRestoreTest, ABackupOfTheFirstSchemaVersionRestoresAndIsUpgradedWhenOpened) {
    // Key counters go on past the replaced archive's.
    const auto rowsOutsidePreviews = [](const QString& file) {
        QStringList rows = ::rowsOutsidePreviews(file);
        rows.removeIf([](const QString& row) {
            return row.startsWith(u"sqlite_sequence: "_qs) || row.startsWith(u"activity_log: "_qs);
        });
        return rows;
    };
    const QString older = copyFirstVersionArchive(folder, u"older.mdb"_qs);
    const QStringList rows = rowsOutsidePreviews(older);
    Zip(older, path("backup.Zip"), ignoreProgress);

    restore();
    EXPECT_EQ(rowsOutsidePreviews(archive), rows);
    DatabaseConnection connection;
    connection.ConnectionString = buildConnectionText(archive, SystemSettings().databasePassword);
    connection.Open();
    EXPECT_EQ(schemaVersionOf(connection), latestSchemaVersion());
    const std::vector<ActivityLine> lines = readActivity(connection, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().activity, Activity::RestoreFromBackup);
    connection.Close();
    EXPECT_EQ(rowsOutsidePreviews(archive), rows);
}

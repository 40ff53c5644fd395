#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <thread>

#include "backup/ArchiveRestore.h"
#include "backup/BackupFile.h"
#include "backup/BackupTestSupport.h"
#include "backup/ServerRestoreFixture.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/KeptGeneration.h"
#include "database/SchemaVersion.h"
#include "database/ServerConnection.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/FirstVersionArchive.h"
#include "support/ServerArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

namespace {

const QString kDatabasePassword = SystemSettings().databasePassword;

qint64 largest(const QString& uri, const QString& sql) {
    DatabaseConnection connection;
    openArchive(connection, uri);
    Statement statement(connection, sql);
    return statement.step() ? statement.int64(0) : 0;
}

QStringList descriptionsIn(SqlConnection& server, const QString& table) {
    Statement statement(server, u"select description from "_qs + table + u" order by ID"_qs);
    QStringList descriptions;
    while (statement.step())
        descriptions << statement.value(0).toString();
    return descriptions;
}

// A server archive that holds more than the backup: customers and pictures filed after it was made.
class ReplacedServerArchiveTest : public ServerRestoreFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_SERVER();
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<ServerArchive>();
        createArchive(backedUp, kDatabasePassword);
        fillArchive(backedUp, QStringLiteral("backed up"), 3);
        Zip(backedUp, path("backup.Zip"), [](qint64, qint64) {});
        createArchive(server->uri(), kDatabasePassword);
        fillArchive(server->uri(), QStringLiteral("live"), 9);
    }
};

}  // namespace

// Windows still open elsewhere hold records by ID: a key handed out before a restore, also one whose row
// was deleted since, is never handed out again, after the restore nor after undoing it.
TEST_F(ReplacedServerArchiveTest, KeysAfterARestoreNeverRepeatOneHandedOutBefore) {
    const QString uri = server->uri();
    {
        DatabaseConnection connection;
        openArchive(connection, uri);
        const qint64 gone = addCustomer(connection, u"gone"_qs, u"x"_qs, {}, u"0912"_qs);
        Statement(connection, u"delete from Customer where id = %1"_qs.arg(gone)).step();
    }
    const qint64 customersHandedOut = largest(uri, u"select max(id) from Customer"_qs) + 1;
    const qint64 recordsHandedOut = largest(uri, u"select max(ID) from Image_info"_qs);

    for (const bool undo : {false, true}) {
        if (undo)
            ASSERT_EQ(cli({u"undo-restore"_qs, uri}).status, 0);
        else
            restore();
        DatabaseConnection connection;
        openArchive(connection, uri);
        EXPECT_GT(addCustomer(connection, u"new"_qs, u"x"_qs, {}, u"0912"_qs), customersHandedOut) << undo;
        EXPECT_GT(addPicture(connection, {1, u"1402/01/01"_qs, u"1402"_qs, u"new"_qs, noiseBytes(100, 9)}),
                  recordsHandedOut)
            << undo;
    }
}

// The replaced archive is kept, named by check and by the restore, and comes back through the tool; a
// second undo-restore puts the restored archive back. A picture filed while the backup was still being
// unpacked is part of the archive the restore replaces: kept with it, never lost unseen.
TEST_F(ReplacedServerArchiveTest, TheReplacedArchiveIsKeptNamedAndComesBack) {
    const QString uri = server->uri();
    const std::map<QString, Rows> before = contentOf(uri);
    bool filed = false;
    restore([&](qint64 done, qint64 total) {
        if (filed || done * 4 > total)
            return;
        DatabaseConnection workstation;
        openArchive(workstation, uri);
        addPicture(workstation, {1, u"1402/01/01"_qs, u"1402"_qs, u"while unpacking"_qs, noiseBytes(100, 5)});
        filed = true;
    });
    ASSERT_TRUE(filed);
    EXPECT_EQ(contentOf(uri), contentOf(backedUp));
    const CliRun check = cli({u"check"_qs, uri});
    EXPECT_TRUE(
        check.output.contains(u"the archive replaced by the last restore is kept in schema "
                              "public_before_restore (9 customers, 3 picture records); morvalen-cli "
                              "undo-restore puts it back"_qs))
        << check.output.toStdString();

    const CliRun undone = cli({u"undo-restore"_qs, uri});
    ASSERT_EQ(undone.status, 0) << undone.errors.toStdString();
    const std::map<QString, Rows> replaced = contentOf(uri);
    EXPECT_EQ(replaced.at(u"Customer"_qs), before.at(u"Customer"_qs));
    ASSERT_EQ(replaced.at(u"Image_info"_qs).size(), before.at(u"Image_info"_qs).size() + 1);
    EXPECT_EQ(replaced.at(u"Image_info"_qs).back().at(4).toString(), u"while unpacking"_qs);
    ASSERT_EQ(cli({u"undo-restore"_qs, uri}).status, 0);
    EXPECT_EQ(contentOf(uri), contentOf(backedUp));

    const CliRun restored = cli({u"restore"_qs, path("backup.Zip"), uri});
    ASSERT_EQ(restored.status, 0) << restored.errors.toStdString();
    EXPECT_TRUE(
        restored.output.contains(u"kept in schema public_before_restore (3 customers, 2 picture "
                                 "records); morvalen-cli undo-restore puts it back"_qs))
        << restored.output.toStdString();
}

TEST_F(ReplacedServerArchiveTest, UndoRestoreWithoutAKeptGenerationOrOnAFileChangesNothing) {
    const std::map<QString, Rows> before = contentOf(server->uri());
    const CliRun none = cli({u"undo-restore"_qs, server->uri()});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.errors.contains(u"keeps no archive replaced by a restore"_qs))
        << none.errors.toStdString();
    EXPECT_EQ(contentOf(server->uri()), before);
    const CliRun file = cli({u"undo-restore"_qs, backedUp});
    EXPECT_EQ(file.status, 1);
    EXPECT_TRUE(file.errors.contains(u"backed up-before-restore.mdb"_qs)) << file.errors.toStdString();
}

// A workstation that files pictures throughout ten restores: each filing either succeeds, with a key of
// its own, and its record is in the archive or in the generation a restore kept; or it fails with the
// server's reason, which is never a deadlock.
TEST_F(ReplacedServerArchiveTest, AWriterThroughoutTenRestoresSucceedsWithItsRowOrFailsClearly) {
    const QString uri = server->uri();
    std::atomic<bool> restoring = true;
    QSet<qint32> keys;
    QStringList filed;
    QStringList failures;
    std::thread writer([&] {
        DatabaseConnection workstation;
        openArchive(workstation, uri);
        for (int i = 0; restoring; ++i) {
            const QString description = u"writer %1"_qs.arg(i);
            try {
                const qint32 key = addPicture(workstation, {1, u"1402/01/01"_qs, u"1402"_qs, description,
                                                            noiseBytes(2000, quint32(i))});
                EXPECT_FALSE(keys.contains(key)) << key;
                keys.insert(key);
                filed << description;
            } catch (const DatabaseError& e) {
                failures << QString::fromUtf8(e.what());
            }
        }
    });
    QSet<QString> present;
    const auto look = [&](const QString& table) {
        ServerConnection connection(uri);
        for (const QString& description : descriptionsIn(connection, table))
            present.insert(description);
    };
    for (int i = 0; i < 10; ++i) {
        restore();
        look(u"public_before_restore.image_info"_qs);
    }
    restoring = false;
    writer.join();
    look(u"Image_info"_qs);

    EXPECT_GT(filed.size(), 10);
    for (const QString& description : filed)
        EXPECT_TRUE(present.contains(description)) << description.toStdString();
    for (const QString& failure : failures) {
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_FALSE(failure.contains(u"deadlock"_qs)) << failure.toStdString();
    }
}

// The server's backup is inflated in the system's temporary folder, which a small backup must not fill.
TEST_F(ReplacedServerArchiveTest, ABackupThatInflatesBeyondTheRoomInTheTemporaryFolderIsStopped) {
    const std::map<QString, Rows> before = contentOf(server->uri());
    QTemporaryDir temporary;
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    volumes.setFreeBytes(temporary.path(), kRoomLeftFree + 4 * 1024 * 1024);
    writeBomb(path("backup.Zip"), 256 * 1024 * 1024);
    EXPECT_THROW(restore(), NotEnoughRoom);
    qputenv("TMPDIR", savedTemporary);
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
    EXPECT_EQ(contentOf(server->uri()), before);
}

// A backup made before schema versions were recorded is brought up to date before it is copied into the
// server, which every workstation then reads at the latest version.
TEST_F(ReplacedServerArchiveTest, ABackupOfTheFirstSchemaVersionIsUpgradedOnTheWayIn) {
    ASSERT_EQ(firstVersionDatabasePassword(), kDatabasePassword);
    const QString older = copyFirstVersionArchive(dir, u"older.mdb"_qs);
    Zip(older, path("backup.Zip"), [](qint64, qint64) {});
    restore();
    {
        ServerConnection look(server->uri());
        EXPECT_EQ(schemaVersionOf(look), latestSchemaVersion());
        EXPECT_TRUE(missingSchemaParts(look).isEmpty());
    }
    EXPECT_EQ(contentOf(server->uri()), contentOf(older));
}

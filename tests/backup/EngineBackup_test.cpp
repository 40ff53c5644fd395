/*
 * Checks that a backup taken from an archive on either engine restores with the same content, and
 * that a restore which cannot finish leaves its target unchanged. The tests read the archive's
 * content before the step under test and compare it with what is there afterwards, so that reading
 * has to come first. The first group runs once per engine and passes its backup through backup.Zip
 * in a temporary folder. The second restores a prepared file over a live server archive, both with
 * obstacles in the way and under the eyes of other connections.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSnapshot.h"
#include "backup/BackupFile.h"
#include "backup/ServerRestoreFixture.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/ServerConnection.h"
#include "database/SqliteFile.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

namespace {

// The tests create their archives with the password the restore is given; an archive made with a
// different one stands for another installation.
const QString kDatabasePassword = SystemSettings().databasePassword;

class EngineBackupTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        ASSERT_TRUE(dir.isValid());
        // Made here and not with the other members because it needs the engine, which is known to
        // be there only after the check above.
        archive = std::make_unique<EngineArchive>(GetParam());
        fillArchive(archive->name(), QStringLiteral("backed up"));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Writes the fixed name backup.Zip, which restoreInto reads, so a test calls this first.
    void backUp(const ByteProgress& report = [](qint64, qint64) {}) {
        backUpArchive(archive->name(), path("backup.Zip"), kDatabasePassword, report);
    }
    // The name may be a file's path or a server's URI; restoreArchive takes both.
    void restoreInto(
        const QString& name, const ByteProgress& report = [](qint64, qint64) {}) {
        restoreArchive(path("backup.Zip"), name, kDatabasePassword, volumes, report);
    }

    QTemporaryDir dir;
    std::unique_ptr<EngineArchive> archive;
    // Tells the restore how much room its volumes have.
    TempVolumes volumes;
};

// A backup of either engine is one zlib stream of an archive file, which restores into a file and into a
// server archive that held another archive, with every row and blob.
TEST_P(EngineBackupTest, ABackupRestoresIntoEitherEngineWithEveryRowAndBlob) {
    const std::map<QString, Rows> content = contentOf(archive->name());
    std::pair<qint64, qint64> last{-1, -1};
    backUp([&](qint64 done, qint64 total) {
        EXPECT_LE(done, total);
        // Compares done/total with the previous report by cross-multiplying, which also works when
        // the total changes: 30 of 100 after 20 of 50 gives 1500 against 2000 and fails. The
        // starting pair of -1 and -1 turns the first comparison into done <= total.
        EXPECT_GE(done * last.second, last.first * total) << "the bar went back";
        last = {done, total};
    });
    EXPECT_EQ(last.first, last.second);
    // The header of a zlib stream, not the "PK" of a zip container, whatever the file's name
    // suggests.
    EXPECT_EQ(fileBytes(path("backup.Zip")).left(2), QByteArray("\x78\x01"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList(u"backup.Zip"_qs));

    restoreInto(path("restored.mdb"));
    EXPECT_EQ(contentOf(path("restored.mdb")), content);

    // The restore into a file has been checked by now; only the rest needs a server.
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    createArchive(server.uri(), kDatabasePassword);
    // Nine customers and a picture of 1399 set the target apart from the backup, so anything left
    // over from it shows in the comparison.
    fillArchive(server.uri(), QStringLiteral("replaced"), 9);
    {
        DatabaseConnection connection;
        openArchive(connection, server.uri());
        addPicture(connection,
                   {3, QStringLiteral("1399/01/01"), QStringLiteral("1399"), {}, noiseBytes(100, 5)});
    }
    restoreInto(server.uri());
    EXPECT_EQ(contentOf(server.uri()), content);
}

// Another workstation writes throughout the backup: the backup holds the archive as it was when the
// backup began.
TEST_P(EngineBackupTest, ABackupWhileAnotherConnectionWritesHoldsOneMoment) {
    const std::map<QString, Rows> content = contentOf(archive->name());
    DatabaseConnection other;
    openArchive(other, archive->name());
    bool wrote = false;
    backUp([&](qint64, qint64) {
        // Only the first report writes, when the backup is already under way. An added, a changed
        // and a deleted row and a new blob would each leave their own trace in the backup.
        if (std::exchange(wrote, true))
            return;
        addCustomer(other, QStringLiteral("written meanwhile"), {}, {}, {});
        other.Execute(QStringLiteral("update Customer set name = 'changed meanwhile' where id = 1"));
        addPicture(other, {2, QStringLiteral("1401/09/09"), QStringLiteral("1401"), {}, noiseBytes(4000, 6)});
        other.Execute(QStringLiteral("delete from \"1400\""));
    });
    EXPECT_TRUE(wrote);
    other.Close();

    restoreInto(path("restored.mdb"));
    EXPECT_EQ(contentOf(path("restored.mdb")), content);
}

// The administrator's tool backs up and restores either engine; a backup it cannot restore leaves the
// archive alone.
TEST_P(EngineBackupTest, TheToolBacksUpAndRestoresAndRefusesWhatItCannotRestore) {
    const std::map<QString, Rows> content = contentOf(archive->name());
    const CliRun backup = cli({u"backup"_qs, archive->name(), path("backup.Zip")});
    ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
    EXPECT_TRUE(backup.output.contains(u"backing up 100%"_qs)) << backup.output.toStdString();
    EXPECT_TRUE(backup.output.contains(u"backed up "_qs + shownArchiveName(archive->name())));

    // Takes the archive past the backup, so that a refused restore that changed it after all would
    // show.
    fillArchive(archive->name(), QStringLiteral("later"));
    const std::map<QString, Rows> later = contentOf(archive->name());
    // A zlib stream ends in a four-byte checksum. Without the last three bytes all the data is
    // still there, and only the unfinished end gives the cut away.
    writeFile(path("cut.Zip"), fileBytes(path("backup.Zip")).chopped(3));
    createArchive(path("other installation.mdb"), QStringLiteral("another database password"));
    // A complete, readable backup whose only flaw is its database password. The third name,
    // missing.Zip, is never written.
    Zip(path("other installation.mdb"), path("other.Zip"), [](qint64, qint64) {});
    for (const char* refused : {"cut.Zip", "other.Zip", "missing.Zip"}) {
        const CliRun run = cli({u"restore"_qs, path(refused), archive->name()});
        EXPECT_EQ(run.status, 1) << refused;
        EXPECT_TRUE(run.errors.startsWith(u"morvalen-cli restore: "_qs)) << run.errors.toStdString();
    }
    EXPECT_EQ(contentOf(archive->name()), later);

    const CliRun restore = cli({u"restore"_qs, path("backup.Zip"), archive->name()});
    ASSERT_EQ(restore.status, 0) << restore.errors.toStdString();
    EXPECT_EQ(contentOf(archive->name()), content);
}

// The TEST_P bodies above run only through this instantiation.
INSTANTIATE_FOR_BOTH_ENGINES(EngineBackupTest);

// Puts a live server archive beside a file with other content, nine customers and a picture of
// 1402. SetUp does not write backup.Zip; each test makes it before calling restore().
class ServerRestoreTest : public ServerRestoreFixture {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_SERVER();
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<ServerArchive>();
        createArchive(server->uri(), kDatabasePassword);
        fillArchive(server->uri(), QStringLiteral("live"));
        createArchive(backedUp, kDatabasePassword);
        fillArchive(backedUp, QStringLiteral("backed up"), 9);
        DatabaseConnection connection;
        openArchive(connection, backedUp);
        addPicture(connection,
                   {4, QStringLiteral("1402/01/01"), QStringLiteral("1402"), {}, noiseBytes(100, 7)});
    }
};

// Every failure, at the first checks or half way through the copy into the server, leaves the server's
// archive as it was.
TEST_F(ServerRestoreTest, ARestoreThatFailsLeavesTheServerArchiveAsItWas) {
    const std::map<QString, Rows> before = contentOf(server->uri());
    const QString otherInstallation = path("other installation.mdb");
    createArchive(otherInstallation, QStringLiteral("another database password"));
    Zip(backedUp, path("good.Zip"), [](qint64, qint64) {});
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    // Returns the step to run later, when its case comes up. The statement is captured by value
    // because the parameter refers to a temporary that is gone by then.
    const auto zipped = [&](const QString& sql) {
        return [this, sql] {
            // QFile::copy does not overwrite, so without this the second case would still carry
            // the first one's change.
            QFile::remove(path("changed.mdb"));
            QFile::copy(backedUp, path("changed.mdb"));
            // The temporary closes the file at the end of this line, before Zip reads it.
            SqliteFile(path("changed.mdb"), SqliteFile::Access::ReadWrite).execute(sql);
            Zip(path("changed.mdb"), path("backup.Zip"), [](qint64, qint64) {});
        };
    };
    // SQLite can hold 'two' and 1.5 where the server wants whole numbers; rounding 1.5 would store
    // a different number without an error. The case with the sequence stays last, because its
    // sequence remains on the server after the loop.
    const Case cases[] = {
        {"a backup cut short",
         [&] { writeFile(path("backup.Zip"), fileBytes(path("good.Zip")).chopped(3)); }},
        {"a backup of another installation",
         [&] { Zip(otherInstallation, path("backup.Zip"), [](qint64, qint64) {}); }},
        {"a number the server cannot take", zipped(u"update \"1401\" set radif_info = 'two'"_qs)},
        {"a number the server rounds", zipped(u"update Image_info set Radif_Customer = 1.5 where ID = 2"_qs)},
        // The table of 1402 comes after the customers, the records and the blobs of 1400 and 1401.
        {"a year's table name taken",
         [&] {
             // Sequences and tables share one namespace on the server, so the table of 1402 cannot
             // be created while this exists.
             ServerConnection(server->uri()).prepare(u"create sequence \"1402\""_qs)->step();
             Zip(backedUp, path("backup.Zip"), [](qint64, qint64) {});
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        EXPECT_ANY_THROW(restore()) << c.name;
        EXPECT_EQ(contentOf(server->uri()), before) << c.name;
    }

    // The same archive restores once nothing stands in its way.
    ServerConnection(server->uri()).prepare(u"drop sequence \"1402\""_qs)->step();
    // Uses the backup.Zip of the last case, which shows that the sequence alone made it fail.
    restore();
    EXPECT_EQ(contentOf(server->uri()), contentOf(backedUp));
}

// Other workstations wait while the restore runs and then work on the restored archive, through the
// connections they had open before.
TEST_F(ServerRestoreTest, OtherWorkstationsNeverSeeAHalfRestoredArchive) {
    Zip(backedUp, path("backup.Zip"), [](qint64, qint64) {});
    DatabaseConnection workstation;
    openArchive(workstation, server->uri());
    const QString names = u"select name from Customer order by id"_qs;
    // Uses the connection on the old tables before they are replaced; the same query runs on it
    // again after the restore.
    Statement(workstation, names).step();
    ServerConnection watcher(server->uri());
    // The watcher's query runs inside the restore's own progress call. Without a limit it would
    // wait for a lock that the restore cannot release until the call returns, and the test would
    // hang.
    watcher.prepare(u"set lock_timeout = 50"_qs)->step();
    int looks = 0;
    restore([&](qint64 done, qint64 total) {
        // Past the checks of the backup, the copy into the server is under way.
        if (done * 2 <= total || looks++ > 0)
            return;
        EXPECT_THROW(watcher.prepare(u"select count(*) from Customer"_qs)->step(), DatabaseError);
    });
    // Counts the reports past the half, since the first condition returns before looks is raised:
    // of 100, a report at 50 does not count and one at 51 does. More than zero means the watcher
    // did try to read.
    EXPECT_GT(looks, 0);
    EXPECT_EQ(contentOf(server->uri()), contentOf(backedUp));
    QStringList seen;
    Statement rows(workstation, names);
    while (rows.step())
        seen << rows.value(0).toString();
    EXPECT_EQ(seen, customerNamesIn(backedUp));
}

}  // namespace

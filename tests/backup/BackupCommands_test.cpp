/*
 * Runs the command line tool's backup, restore and backups commands and judges them by exit
 * status, printed text and the files they leave. Each test gets a new archive in a temporary
 * folder. Where the program is meant to be at work on the archive, a SqliteConnection held open
 * plays its part. Status 0 is success, 1 a command that failed and 2 a wrong set of arguments.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "backup/BackupTestSupport.h"
#include "support/Cli.h"

using namespace morvalen;

namespace {

class BackupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        makeArchive(archive, QStringLiteral("customer"));
    }

    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir folder;
    QString archive = folder.filePath(QStringLiteral("database.mdb"));
};

// A scheduled backup while the program works on the archive: what the program has written only into
// its log is in the backup, and the backup restores to the same customers.
TEST_F(BackupCommandsTest, BackupOfAnOpenArchiveHoldsItsLogAndRestores) {
    SqliteConnection program(archive);
    // Without automatic checkpoints the new row stays in the log while this connection is open, so
    // a plain copy of the archive file would miss it.
    program.exec("PRAGMA wal_autocheckpoint=0");
    program.exec("INSERT INTO Customer (name) VALUES ('only in the log')");
    const QStringList names = program.column("SELECT name FROM Customer ORDER BY ID");

    const CliRun backup = cli({QStringLiteral("backup"), archive, path("scheduled.Zip")});
    ASSERT_EQ(backup.status, 0) << backup.errors.toStdString();
    EXPECT_TRUE(backup.output.contains(QStringLiteral("100%")));
    // The two bytes that open a zlib stream; a real zip file would begin with PK.
    EXPECT_EQ(readAll(path("scheduled.Zip")).left(2), QByteArray("\x78\x01"));

    const CliRun restore = cli({QStringLiteral("restore"), path("scheduled.Zip"), path("restored.mdb")});
    ASSERT_EQ(restore.status, 0) << restore.errors.toStdString();
    EXPECT_EQ(customerNames(path("restored.mdb")), names);
}

TEST_F(BackupCommandsTest, FailuresExitWithAnErrorAndLeaveTheArchiveAlone) {
    ASSERT_EQ(cli({QStringLiteral("backup"), archive, path("good.Zip")}).status, 0);
    // A zlib stream ends in a four-byte checksum, so this backup has all its data and lacks only
    // most of the checksum.
    writeFile(path("cut.Zip"), readAll(path("good.Zip")).chopped(3));
    // Backing this archive up succeeds, but its database password is another one, so restoring the
    // result must be refused.
    createArchive(path("other installation.mdb"), QStringLiteral("another database password"));
    ASSERT_EQ(cli({QStringLiteral("backup"), path("other installation.mdb"), path("other.Zip")}).status, 0);
    const QByteArray before = readAll(archive);
    struct Case {
        QStringList args;
        int status;
    };
    // The first five have the right number of paths and fail at their work; the last two have one
    // path too few and one too many.
    const std::vector<Case> cases = {
        {{QStringLiteral("restore"), path("cut.Zip"), archive}, 1},
        {{QStringLiteral("restore"), path("other.Zip"), archive}, 1},
        {{QStringLiteral("restore"), path("missing.Zip"), archive}, 1},
        {{QStringLiteral("backup"), path("missing.mdb"), path("new.Zip")}, 1},
        {{QStringLiteral("backup"), archive, path("no folder/new.Zip")}, 1},
        {{QStringLiteral("restore"), path("good.Zip")}, 2},
        {{QStringLiteral("backup"), archive, path("a.Zip"), path("b.Zip")}, 2},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.errors.isEmpty()) << c.args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("new.Zip")));
    // SQLite creates a missing file when it opens one for writing, so a backup of a wrong path
    // could leave an empty archive behind.
    EXPECT_FALSE(QFile::exists(path("missing.mdb")));

    // SQLite touches the file only when it is first needed, so the query makes sure the archive is
    // in use. The backup itself is good: the open connection alone must cause the refusal.
    SqliteConnection program(archive);
    program.exec("SELECT count(*) FROM Customer");
    EXPECT_EQ(cli({QStringLiteral("restore"), path("good.Zip"), archive}).status, 1);
    EXPECT_EQ(readAll(archive), before);
}

}  // namespace

// The day's record is read from the archive itself, so every workstation's tool names the same one.
TEST_F(BackupCommandsTest, BackupsNamesTheLastVerifiedDayAndWhoMadeIt) {
    const QString none = cli({QStringLiteral("backups"), archive}).output;
    EXPECT_TRUE(none.contains(QStringLiteral("no automatic backup of "))) << none.toStdString();

    SqliteConnection workstation(archive);
    workstation.exec(
        "INSERT INTO automatic_backup VALUES ('2026-12-16', 'desk-2', '2026-12-16T15:00:00Z', 1)");
    // The later day ends in 0 where the earlier one ends in 1, and the tool has to pass over it
    // and name the 16th.
    workstation.exec(
        "INSERT INTO automatic_backup VALUES ('2026-12-17', 'desk-1', '2026-12-17T15:00:00Z', 0)");
    const CliRun listed = cli({QStringLiteral("backups"), archive});
    EXPECT_EQ(listed.status, 0) << listed.errors.toStdString();
    EXPECT_TRUE(listed.output.contains(QStringLiteral(": 2026-12-16, made by desk-2\n")))
        << listed.output.toStdString();
}

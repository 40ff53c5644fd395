/*
 * These tests damage archives in known ways and compare what archiveProblems and the check command
 * report. ArchiveCheckTest converts a legacy fixture into a fresh SQLite file for each test, so a
 * test may alter that file freely. CreateAndCheckTest runs the create and check commands of the
 * built tool on either engine. Changes are made through connections that are closed before the
 * check reads the archive, except in the lock test, where the open connection is the point.
 */
#include "cli/ArchiveCheck.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <optional>
#include <thread>

#include "cli/LegacyCommands.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/ServerConnection.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "legacy/ArchiveConversion.h"
#include "pictures/PictureBlob.h"
#include "session/SystemSettings.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/Fixtures.h"

using namespace morvalen;

namespace {

const QString kDatabasePassword = SystemSettings().databasePassword;

// The fixture has these faults before a test changes anything. Whole lists are compared with it,
// so the order counts as well as the text.
const QStringList kConvertedFixtureProblems = {
    u"picture record 5 has no blob row in table 1400"_qs,
    u"row 6 of table 1400 (picture record 7) holds 292 bytes that are not a picture"_qs,
};

class ArchiveCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString legacy = dir.filePath(u"legacy.mdb"_qs);
        QFile::copy(fixtureFile(u"legacy/archive-jet4.mdb"_qs), legacy);
        convertLegacyArchive(legacy, converted, {kDatabasePassword, QString()}, [](qint64, qint64) {});
    }

    // A copy of the converted fixture, changed by sql.
    QString changedCopy(const QString& sql) {
        // QFile::copy refuses to overwrite, so the copy of the previous case has to go first;
        // otherwise the next change would land on top of the last one.
        const QString copy = dir.filePath(u"changed.mdb"_qs);
        QFile::remove(copy);
        QFile::copy(converted, copy);
        // The temporary SqliteFile is destroyed at the end of this statement, so the connection is
        // closed before the caller opens the copy.
        SqliteFile(copy, SqliteFile::Access::ReadWrite).execute(sql);
        return copy;
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it.
    QString converted = dir.filePath(u"converted.mdb"_qs);
};

}  // namespace

TEST_F(ArchiveCheckTest, FindsWhatIsWrongInTheLinksBetweenRecordsAndBlobs) {
    EXPECT_EQ(archiveProblems(converted), kConvertedFixtureProblems);

    // Each case maps a name to the SQL that does the damage and the one problem line it must add.
    // The line is looked for with contains, since the fixture's own problems are still reported
    // beside it.
    const std::map<std::string, std::pair<QString, QString>> cases = {
        {"a yearly table gone",
         {u"drop table \"1399\""_qs, u"table \"1399\", named by 1 picture records, is missing"_qs}},
        {"a blob row without its record",
         {u"insert into \"1401\"(radif_info, fldfile) values(99, x'00')"_qs,
          u"row 1 of table 1401 belongs to no picture record of that table (radif_info 99)"_qs}},
        {"a blob row in another year's table than its record names",
         {u"update \"1399\" set radif_info = 2"_qs,
          u"row 1 of table 1399 belongs to no picture record of that table (radif_info 2)"_qs}},
        {"a record whose table name is not a year",
         {u"update Image_info set TableName = 'old pictures' where ID = 2"_qs,
          u"picture record 2 names \"old pictures\", which is not a yearly table"_qs}},
        {"a blob that is not a picture",
         {u"update \"1400\" set fldfile = randomblob(50) where radif_info = 8"_qs,
          u"row 7 of table 1400 (picture record 8) holds 50 bytes that are not a picture"_qs}},
    };
    for (const auto& [name, change] : cases) {
        const QStringList problems = archiveProblems(changedCopy(change.first));
        EXPECT_TRUE(problems.contains(change.second)) << name << ": " << problems.join(u'\n').toStdString();
    }
}

TEST_F(ArchiveCheckTest, CommandSucceedsOnlyWhenAllIsWell) {
    const QString empty = dir.filePath(u"empty.mdb"_qs);
    createArchive(empty, kDatabasePassword);
    // Status 0 means no problems, 1 means problems or a file that cannot be checked as an archive,
    // such as the unconverted legacy one, and 2 means wrong use.
    EXPECT_EQ(runCheckCommand({empty}), 0);
    EXPECT_EQ(runCheckCommand({converted}), 1);
    EXPECT_EQ(runCheckCommand({fixtureFile(u"legacy/archive-jet4.mdb"_qs)}), 1);
    EXPECT_EQ(runCheckCommand({}), 2);

    // A damaged page is what SQLite's own check finds.
    QFile file(converted);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Overwrites 192 bytes, offsets 12296 to 12487, inside the fourth 4096-byte block. The file
    // keeps its length and its header, so it still opens as a database.
    for (qsizetype i = 4096 * 3 + 8; i < 4096 * 3 + 200; ++i)
        bytes[i] = '\xA5';
    file.seek(0);
    file.write(bytes);
    file.close();
    const QStringList problems = archiveProblems(converted);
    ASSERT_FALSE(problems.isEmpty());
    // Integrity findings come ahead of those about records and blobs, hence the look at the first
    // entry.
    EXPECT_TRUE(problems.first().startsWith(u"integrity: "_qs)) << problems.join(u'\n').toStdString();
}

// Another program that holds the archive for a moment, as a restore does, makes the check wait for it
// rather than fail.
TEST_F(ArchiveCheckTest, WaitsForAnotherProgramsLock) {
    // Held in an optional so that the other thread can close the connection with reset() while
    // this function is still running.
    std::optional<SqliteFile> holder(std::in_place, converted, SqliteFile::Access::ReadWrite);
    holder->execute(u"pragma locking_mode=exclusive"_qs);
    // The exclusive transaction takes the lock at once, before the thread starts, so the check
    // cannot slip in ahead of it. Closing the connection after 500 ms rolls the transaction back
    // and frees the file.
    holder->execute(u"begin exclusive"_qs);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        holder.reset();
    });
    QStringList problems;
    // An exception must not leave this block: unwinding past a thread that has not been joined
    // would end the whole test program. Its text goes into the list instead and makes the
    // comparison below fail.
    try {
        problems = archiveProblems(converted);
    } catch (const DatabaseError& e) {
        problems << QString::fromUtf8(e.what());
    }
    release.join();
    EXPECT_EQ(problems, kConvertedFixtureProblems);
}

// Pictures filed as their file sit beside the raw pixels of converted ones; a kept file damaged since
// is named.
TEST_F(ArchiveCheckTest, CountsBlobsOfEachKindAndNamesAKeptFileThatNoLongerDecodes) {
    const ArchiveSchemaState before = archiveSchemaState(converted);
    EXPECT_EQ(before.originalFileBlobs, 0);
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    {
        // The inner scope closes this connection before the archive is examined again.
        SqliteFile file(converted, SqliteFile::Access::ReadWrite);
        // The second blob holds only the first half of the PNG, so its beginning still looks like
        // a picture file but its data stops short.
        for (const QByteArray& kept : {png, png.first(png.size() / 2)}) {
            file.execute(u"insert into Image_info(Radif_Customer, TableName) values(1, '1400')"_qs);
            Statement row(file.handle(), u"insert into \"1400\"(radif_info, fldfile) values(:P1, :P2)"_qs);
            // The blob row points at the record inserted just above. The row id is read while
            // binding, before step() inserts into table 1400 and changes it.
            row.bind({{u"P1"_qs, sqlite3_last_insert_rowid(file.handle())},
                      {u"P2"_qs, PictureBlob::writeOriginal(kept, picture.size())}});
            row.step();
        }
    }
    const ArchiveSchemaState state = archiveSchemaState(converted);
    // Neither new blob counts as raw pixels. The cut file still counts as a kept original, because
    // the blobs are counted by kind, not by whether they decode.
    EXPECT_EQ(state.rawPixelBlobs, before.rawPixelBlobs);
    EXPECT_EQ(state.originalFileBlobs, 2);
    const CliRun check = cli({u"check"_qs, converted});
    EXPECT_TRUE(check.output.contains(
        u"%1 blobs keep raw pixels, 2 keep their original file"_qs.arg(state.rawPixelBlobs)))
        << check.output.toStdString();
    EXPECT_TRUE(check.output.contains(
        u"keeps a picture file of %1 bytes that no longer decodes"_qs.arg(png.size() / 2)))
        << check.output.toStdString();
}

namespace {

// A new archive on either engine: a file where none is yet, or an empty server database.
class CreateAndCheckTest : public ::testing::TestWithParam<Engine> {
protected:
    // The member initialiser has already set archive to a file path that does not exist yet; for
    // the server engine it is replaced by the database's URI. The server pointer stays null for
    // SQLite, and the test uses that to tell the engines apart.
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        if (GetParam() == Engine::Server) {
            server = std::make_unique<ServerArchive>();
            archive = server->uri();
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerArchive> server;
    QString archive = dir.filePath(u"new.mdb"_qs);
};

}  // namespace

TEST_P(CreateAndCheckTest, ANewArchiveChecksCleanAndAMissingYearlyTableIsFound) {
    const CliRun created = cli({u"create"_qs, archive});
    ASSERT_EQ(created.status, 0) << created.errors.toStdString();
    // Creating over an existing archive is refused, and the check that follows shows that the
    // refusal did no harm.
    EXPECT_EQ(cli({u"create"_qs, archive}).status, 1);
    const CliRun clean = cli({u"check"_qs, archive});
    EXPECT_EQ(clean.status, 0) << clean.output.toStdString() << clean.errors.toStdString();

    // Only the record is inserted, never the table "1399" it names, so the new archive gets
    // exactly this broken link.
    const QString record = u"insert into Image_info(Radif_Customer, TableName) values(1, '1399')"_qs;
    if (server)
        ServerConnection(archive).prepare(record)->step();
    else
        SqliteFile(archive, SqliteFile::Access::ReadWrite).execute(record);
    const CliRun found = cli({u"check"_qs, archive});
    EXPECT_EQ(found.status, 1);
    EXPECT_TRUE(
        (found.output + found.errors).contains(u"table \"1399\", named by 1 picture records, is missing"_qs))
        << found.output.toStdString() << found.errors.toStdString();
}

INSTANTIATE_FOR_BOTH_ENGINES(CreateAndCheckTest);

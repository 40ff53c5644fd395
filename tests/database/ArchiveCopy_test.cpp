/*
 * Copies a small sample archive to a file, to a server and back, and compares the contents row by
 * row. Each test gets a fresh original, and the fixture's copy() records the progress that
 * copyArchive reports. Several tests then provoke a refusal or a failure half way and check that
 * the destination holds nothing new. The last one runs the same copy through the command line.
 * Tests that need a server are skipped without one.
 */
#include "database/ArchiveCopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>
#include <map>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/PasswordHash.h"
#include "database/ServerConnection.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/Table.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "session/SystemSettings.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/Customers.h"
#include "support/ServerArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

const QString kDatabasePassword = SystemSettings().databasePassword;

QByteArray pictureBlob(QColor colour) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    return PictureBlob::write(picture);
}

// A small archive made as the program makes one: customers with Persian names, pictures in two yearly
// tables (one blob of a few megabytes), previews, an account password; a deleted customer leaves a gap
// in the keys.
void makeSampleArchive(const QString& name) {
    createArchive(name, kDatabasePassword);
    DatabaseConnection connection;
    openArchive(connection, name);
    addCustomer(connection, QStringLiteral("علی"), QStringLiteral("رضایی"), {}, QStringLiteral("0912"));
    addCustomer(connection, QStringLiteral("مریم"), QStringLiteral("کریمی"), {}, QStringLiteral("0912"));
    addCustomer(connection, QStringLiteral("يوسف"), QStringLiteral("كاظمی"), {}, QStringLiteral("0912"));
    // Customers 1 and 3 remain, and pictures refer to 3; a copy that numbered the rows afresh
    // would break that link.
    connection.Execute(QStringLiteral("delete from Customer where id = 2"));
    addPicture(connection, {1,
                            QStringLiteral("1400/02/03"),
                            QStringLiteral("1400"),
                            QStringLiteral("عکس اول"),
                            pictureBlob(Qt::red),
                            {pictureBlob(Qt::darkRed), QSize(40, 30)}});
    addPicture(connection, {3,
                            QStringLiteral("1401/05/06"),
                            QStringLiteral("1401"),
                            QStringLiteral("دوم"),
                            noiseBytes(3 << 20, 7),
                            {pictureBlob(Qt::blue), QSize(2000, 1500)}});
    addPicture(connection,
               {3, QStringLiteral("1401/07/08"), QStringLiteral("1401"), QString(), pictureBlob(Qt::green)});
    Table account(connection);
    account.TableName = QStringLiteral("account");
    account.Open();
    account.Append();
    // Hashed at the minimal cost, since this runs before every test.
    account.setField(QStringLiteral("password"), hashPassword(QStringLiteral("رمز"), HashCost::Minimal));
    account.Post();
}

QStringList serverTables(const QString& uri) {
    ServerConnection server(uri);
    // Only the current schema is listed, and information_schema.tables has no entries for
    // sequences.
    Statement tables(server, QStringLiteral("select table_name::text from information_schema.tables where "
                                            "table_schema = current_schema()"));
    QStringList names;
    while (tables.step())
        names << tables.value(0).toString();
    return names;
}

class ArchiveCopyTest : public ::testing::Test {
protected:
    void SetUp() override { makeSampleArchive(original); }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    CopiedArchive copy(const QString& from, const QString& to) {
        return copyArchive(from, to, kDatabasePassword, [this](qint64 done, qint64 total) {
            EXPECT_LE(done, total);
            lastProgress = {done, total};
        });
    }
    // Sorted by name; a leftover working file in the folder would appear here too.
    QStringList filesInFolder() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    // path() reads dir, so dir must be declared, and thereby initialised, first.
    QString original = path("original.mdb");
    std::pair<qint64, qint64> lastProgress;
};

}  // namespace

TEST_F(ArchiveCopyTest, FileToFileKeepsEveryRowAndOpensWithTheSamePassword) {
    const CopiedArchive copied = copy(original, path("copy.mdb"));
    // With the two bin tables, empty here, and the log.
    EXPECT_EQ(copied.tables, 10);
    // 2 customers, 3 records, 1 account row, 1 + 2 blob rows, 2 previews, 1 verifier, 3 log lines.
    EXPECT_EQ(copied.rows, 15);
    // Twice the 15 rows: each counts once when it is copied and once when it is read back for
    // verification.
    EXPECT_EQ(lastProgress, std::make_pair(qint64(30), qint64(30)));
    EXPECT_EQ(contentOf(path("copy.mdb")), contentOf(original));
    EXPECT_EQ(filesInFolder(), QStringList({u"copy.mdb"_qs, u"original.mdb"_qs}));
}

TEST_F(ArchiveCopyTest, RoundTripThroughAServerReadsTheSameRowForRowAndBlobForBlob) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    copy(original, server.uri());
    EXPECT_EQ(contentOf(server.uri()), contentOf(original));
    // The second copy reads from the server, so a value altered on either leg shows in one of the
    // comparisons.
    copy(server.uri(), path("back.mdb"));
    EXPECT_EQ(contentOf(path("back.mdb")), contentOf(original));
}

TEST_F(ArchiveCopyTest, NewRowsOnTheServerCopyTakeKeysPastTheCopiedOnes) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    copy(original, server.uri());
    DatabaseConnection connection;
    openArchive(connection, server.uri());
    addCustomer(connection, QStringLiteral("سارا"), QStringLiteral("احمدی"), {}, QStringLiteral("0912"));
    // Customers 1 and 3 were copied, so the new one is 4; with three picture records the next is
    // 4, and with two blobs in 1401 the next is 3. Were the server's key counters still at their
    // start, these inserts would collide with copied keys.
    const qint32 record = addPicture(connection, {4, QStringLiteral("1401/09/10"), QStringLiteral("1401"),
                                                  QString(), pictureBlob(Qt::cyan)});
    EXPECT_EQ(record, 4);
    // Relies on contentOf listing the newest row last, with the key as its first column.
    const Rows customers = contentOf(server.uri()).at(u"Customer"_qs);
    EXPECT_EQ(customers.back().front().toLongLong(), 4);
    EXPECT_EQ(contentOf(server.uri()).at(u"1401"_qs).back().front().toLongLong(), 3);
}

TEST_F(ArchiveCopyTest, RefusesBeforeWritingAnything) {
    const QString existing = path("existing.mdb");
    // A valid archive, so that its existence alone is the ground for refusal.
    createArchive(existing, kDatabasePassword);
    const QString notArchive = path("notes.txt");
    writeFile(notArchive, "not an archive");
    const QString emptySqlite = path("empty.sqlite");
    // The temporary SqliteFile is destroyed at the end of the statement, so it is gone before the
    // copy opens the file.
    SqliteFile(emptySqlite, SqliteFile::Access::Create).execute(QStringLiteral("create table t(x)"));
    const QString older = path("older.mdb");
    createArchive(older, kDatabasePassword);
    // Rewrites the schema version that SQLite keeps in the file header; the tables themselves stay
    // complete.
    SqliteFile(older, SqliteFile::Access::ReadWrite).execute(QStringLiteral("pragma user_version = 1"));

    const std::map<std::string, std::pair<QString, QString>> cases = {
        {"destination file exists", {original, existing}},
        {"source is not an SQLite file", {notArchive, path("new.mdb")}},
        {"source is an SQLite file without the archive's tables", {emptySqlite, path("new.mdb")}},
        {"source has an older schema", {older, path("new.mdb")}},
        {"source is missing", {path("missing.mdb"), path("new.mdb")}},
    };
    const QByteArray existingBytes = fileBytes(existing);
    for (const auto& [name, endpoints] : cases) {
        EXPECT_THROW(copy(endpoints.first, endpoints.second), DatabaseError) << name;
        // Also a condition for the next case, which must not meet a destination left by this one.
        EXPECT_FALSE(QFile::exists(path("new.mdb"))) << name;
    }
    EXPECT_EQ(fileBytes(existing), existingBytes);
}

TEST_F(ArchiveCopyTest, RefusesAServerDatabaseThatHoldsATable) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    // The temporary connection lives until the end of the full statement, long enough for step().
    ServerConnection(server.uri()).prepare(QStringLiteral("create table notes(line text)"))->step();
    EXPECT_THROW(copy(original, server.uri()), DatabaseError);
    EXPECT_EQ(serverTables(server.uri()), QStringList(u"notes"_qs));
}

// A yearly table with a column that the new archive's yearly tables lack fails once the tables before it
// are copied.
TEST_F(ArchiveCopyTest, ACopyThatFailsHalfWayLeavesNoFileBehind) {
    SqliteFile(original, SqliteFile::Access::ReadWrite)
        .execute(QStringLiteral("alter table \"1401\" add column note text"));
    EXPECT_THROW(copy(original, path("copy.mdb")), DatabaseError);
    // Checks the whole folder, so a partial copy under another name would be caught as well.
    EXPECT_EQ(filesInFolder(), QStringList(u"original.mdb"_qs));
}

// A yearly table's name taken by a sequence, which is no table, fails once the tables before it are copied.
TEST_F(ArchiveCopyTest, ACopyThatFailsHalfWayLeavesTheServerDatabaseEmpty) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    ServerConnection(server.uri()).prepare(QStringLiteral("create sequence \"1401\""))->step();
    // Caught by hand because the message matters: it must name 1401, which shows that the copy got
    // as far as that table.
    try {
        copy(original, server.uri());
        ADD_FAILURE() << "the copy succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("1401"), std::string::npos) << e.what();
    }
    // The sequence itself does not count here, as serverTables lists no sequences.
    EXPECT_EQ(serverTables(server.uri()), QStringList());
}

// SQLite keeps a fraction in an integer column as it is; the server rounds it, which only the read back
// finds.
TEST_F(ArchiveCopyTest, AValueTheServerChangesFailsTheVerification) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    SqliteFile(original, SqliteFile::Access::ReadWrite)
        .execute(QStringLiteral("update Image_info set Radif_Customer = 1.5 where ID = 1"));
    try {
        copy(original, server.uri());
        ADD_FAILURE() << "the copy succeeded";
    } catch (const DatabaseError& e) {
        // This word ties the failure to the comparison after writing, and not to the write itself.
        EXPECT_NE(std::string(e.what()).find("differs"), std::string::npos) << e.what();
    }
    // By then the rows had been written, so the tables must have been removed again.
    EXPECT_EQ(serverTables(server.uri()), QStringList());
}

TEST_F(ArchiveCopyTest, CommandPrintsProgressAndWhatItCopied) {
    const CliRun run = cli({u"copy"_qs, original, path("copy.mdb")});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    // Progress counts copying and verification, the summary below only the rows, hence 30 and 15.
    EXPECT_TRUE(run.output.contains(u"copying 30 of 30 rows\n"_qs)) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(u"copied 15 rows in 10 tables to "_qs + path("copy.mdb") + u'\n'))
        << run.output.toStdString();
    EXPECT_EQ(contentOf(path("copy.mdb")), contentOf(original));

    // The same command now finds its destination in place, so it must fail with status 1 and an
    // error under the command's name.
    const CliRun again = cli({u"copy"_qs, original, path("copy.mdb")});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.errors.startsWith(u"morvalen-cli copy: "_qs)) << again.errors.toStdString();
}

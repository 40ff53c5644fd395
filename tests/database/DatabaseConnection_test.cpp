/*
 * Tests opening archive files through real connections: with the right and the wrong password,
 * under awkward paths, on damaged or foreign files, from a read-only folder and from two
 * connections at once. Each test makes its files in a temporary program folder and goes through
 * openArchive, which builds the connection text and opens it. Where an open must fail, the tests
 * also compare the file's bytes before and after, because a refused open may not alter the file.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Table.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

void openArchive(DatabaseConnection& connection, const QString& path,
                 const QString& password = TempProgramFolder::databasePassword()) {
    connection.ConnectionString = buildConnectionText(path, password);
    connection.Open();
}

// Writes one customer through the dataset calls, which have to come in this order: open the table,
// append a row, set its fields, post. With no transaction around it, the row is visible to other
// connections after Post.
void addCustomer(DatabaseConnection& connection, const QString& name) {
    Table customers(connection);
    customers.TableName = QStringLiteral("Customer");
    customers.Open();
    customers.Append();
    customers.setField(QStringLiteral("name"), name);
    customers.Post();
}

int customerCount(DatabaseConnection& connection) {
    Query query(connection);
    query.SQL << QStringLiteral("select * from Customer");
    query.Open();
    return query.RecordCount();
}

}  // namespace

TEST(ArchiveFile, NewArchiveOpensWithItsPasswordOnly) {
    TempProgramFolder folder;
    EXPECT_EQ(archiveKindOf(folder.localArchive()), ArchiveKind::Sqlite);
    // The folder already holds an archive at this path, so creating a second one must fail instead
    // of replacing it.
    EXPECT_THROW(createArchive(folder.localArchive(), QStringLiteral("x")), DatabaseError);

    DatabaseConnection connection;
    openArchive(connection, folder.localArchive());
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(customerCount(connection), 0);
    Query accounts(connection);
    accounts.SQL << QStringLiteral("select * from account");
    accounts.Open();
    EXPECT_TRUE(accounts.IsEmpty());

    // Read before Close, so the comparison at the end covers both the closing and the refused
    // open.
    const QByteArray before = fileBytes(folder.localArchive());
    connection.Close();
    EXPECT_THROW(openArchive(connection, folder.localArchive(), QStringLiteral("another password")),
                 ConnectionFailed);
    EXPECT_FALSE(connection.Connected());
    EXPECT_EQ(fileBytes(folder.localArchive()), before);
}

TEST(ArchiveFile, PathsWithSemicolonsQuotesBlanksAndPersianLettersOpen) {
    TempProgramFolder folder;
    for (const QString& name : {QStringLiteral("a;b/c.mdb"), QStringLiteral("it's \"here\"/x.mdb"),
                                QStringLiteral("عکس ها/آرشیو مشتري.mdb"), QStringLiteral(" edge /a.mdb")}) {
        const QString path = folder.makeArchive(name);
        DatabaseConnection connection;
        openArchive(connection, path);
        addCustomer(connection, QStringLiteral("x"));
        // Both sides are cleaned because only the location counts here, not doubled or redundant
        // separators.
        EXPECT_EQ(QDir::cleanPath(connection.archiveName()), QDir::cleanPath(path));
    }
}

TEST(ArchiveFile, WhatIsNotAnArchiveFailsAndStaysUntouched) {
    TempProgramFolder folder;
    const QByteArray archive = fileBytes(folder.localArchive());
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The two cut archives begin with genuine archive bytes, so a look at the start of the file is
    // not enough to refuse them. The last entry starts empty and is filled by SQLite in the loop.
    const Case cases[] = {
        {"zero.mdb", QByteArray()},
        {"text.mdb", QByteArray("these are not the droids\n")},
        {"header-only.mdb", archive.left(100)},
        {"half.mdb", archive.left(archive.size() / 2)},
        {"sqlite-without-verifier.mdb", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = folder.path() + QString::fromLatin1(c.name);
        writeFile(path, c.bytes);
        // This one is a valid SQLite database with a Customer table, but it was made without a
        // password and without the rest of an archive's content. It must be refused all the same.
        if (QString::fromLatin1(c.name).startsWith(QStringLiteral("sqlite-"))) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            sqlite3_exec(db, "create table Customer(id integer primary key)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // Taken after SQLite has filled its case, so that the comparison sees only what the
        // refused open does.
        const QByteArray before = fileBytes(path);
        DatabaseConnection connection;
        EXPECT_THROW(openArchive(connection, path), ConnectionFailed) << c.name;
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(fileBytes(path), before) << c.name;
    }
    DatabaseConnection connection;
    EXPECT_THROW(openArchive(connection, folder.path() + QStringLiteral("missing.mdb")), ConnectionFailed);
    // SQLite by default creates a missing file on opening; a mistyped path must not leave a new,
    // empty archive behind.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("missing.mdb")));
}

// A second user who may not write the archive's folder cannot open it; the file stays as it was.
TEST(ArchiveFile, ReadOnlyFolderFailsWithoutChangingTheFile) {
    TempProgramFolder folder;
    const QString shared = folder.path() + QStringLiteral("shared/");
    const QString path = folder.makeArchive(QStringLiteral("shared/archive.mdb"));
    const QByteArray before = fileBytes(path);
    // The outer folder has to let the other user through, or the open would fail there and never
    // reach the read-only folder under test.
    chmod(QFile::encodeName(folder.path()).constData(), 0755);
    chmod(QFile::encodeName(shared).constData(), 0555);
    chmod(QFile::encodeName(path).constData(), 0444);

    // The open runs in a child process because giving up root cannot be undone and would spoil the
    // remaining tests. The child leaves with _exit, which skips static destructors and exit
    // handlers. Its status tells the outcome: 0 for the expected refusal, 1 if the archive opened,
    // 3 if the identity could not be changed.
    const pid_t child = fork();
    if (child == 0) {
        // Permission bits do not hold root back, so a root run first becomes an unprivileged user.
        // The group goes first, since setgid is no longer permitted once the user has changed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        DatabaseConnection connection;
        try {
            openArchive(connection, path);
        } catch (const ConnectionFailed&) {
            _exit(0);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Files can be removed from a folder only while it is writable, so its permission is restored
    // before the assertions, which may leave the test early.
    chmod(QFile::encodeName(shared).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fileBytes(path), before);
    // No journal or other side file may remain next to the archive.
    EXPECT_EQ(QDir(shared).entryList(QDir::Files), QStringList{QStringLiteral("archive.mdb")});
}

// Two programs on one archive: each reads what the other wrote, and an open result of one holds
// nothing back from the other.
TEST(ArchiveFile, TwoConnectionsReadAndWriteTheSameArchive) {
    TempProgramFolder folder;
    DatabaseConnection first;
    DatabaseConnection second;
    openArchive(first, folder.localArchive());
    openArchive(second, folder.localArchive());

    Query listing(first);
    listing.SQL << QStringLiteral("select * from Customer");
    addCustomer(first, QStringLiteral("one"));
    listing.Open();
    EXPECT_EQ(listing.RecordCount(), 1);

    // The listing of the first connection is still open here, so this write would fail or wait if
    // an open result kept a lock.
    addCustomer(second, QStringLiteral("two"));
    addCustomer(first, QStringLiteral("three"));
    EXPECT_EQ(customerCount(second), 3);
    EXPECT_EQ(customerCount(first), 3);
    // An open result keeps the rows it had when opened: the table now holds three customers, the
    // listing still one.
    EXPECT_EQ(listing.RecordCount(), 1);
    EXPECT_EQ(listing.FieldByName(QStringLiteral("NAME")).toString(), QStringLiteral("one"));
}

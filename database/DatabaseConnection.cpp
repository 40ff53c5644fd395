/*
 * Opens one archive, either an SQLite file or a server database, and gives the rest of the program
 * one way to prepare statements on it. Either handle_ or server_ is set while it is open, and
 * calls choose the engine by that. Open picks the engine from the archive name, takes the
 * exclusive lock if needed, checks the password and only then upgrades the schema. Close undoes
 * all of it, datasets first, and Transaction wraps writes on the open connection.
 */
#include "database/DatabaseConnection.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>
#include <algorithm>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/NetworkFilesystem.h"
#include "database/SchemaVersion.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "database/SqliteStatement.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

constexpr int busyTimeoutMs = 5000;

[[noreturn]] void refuse(const QString& why) {
    throw ConnectionFailed(why.toStdString());
}

}  // namespace

// Qt registers connections by name, and adding one under a name in use replaces the old one, so a
// random name lets several connections exist side by side.
DatabaseConnection::DatabaseConnection()
    : name_(QStringLiteral("archive-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

DatabaseConnection::~DatabaseConnection() {
    Close();
}

void DatabaseConnection::Open() {
    Close();
    ConnectionTarget target;
    try {
        target = parseConnectionText(ConnectionString);
    } catch (const std::invalid_argument& e) {
        refuse(QString::fromUtf8(e.what()));
    }
    // Outside the try block below because a failure in here leaves nothing open.
    openArchive(target.dataSource);
    try {
        if (handle_ && isOnNetworkFilesystem(target.dataSource))
            holdExclusively(target.dataSource);
        checkDatabasePassword(target.databasePassword);
        // Comes after the password check, so an archive with another password is never altered.
        upgradeSchema(*this);
    } catch (const ConnectionFailed&) {
        // Caught before the general DatabaseError and rethrown as it is, so the caller still sees
        // the exact type, such as ArchiveInUse.
        Close();
        throw;
    } catch (const DatabaseError& e) {
        Close();
        refuse(QString::fromUtf8(e.what()));
    }
}

void DatabaseConnection::openArchive(const QString& name) {
    if (isServerArchiveName(name)) {
        openServer(name);
        return;
    }
    const ArchiveKind kind = archiveKindOf(name);
    if (kind == ArchiveKind::Jet)
        throw LegacyArchiveFound(name);
    if (kind != ArchiveKind::Sqlite)
        refuse(QStringLiteral("not an archive: ") + name);
    openFile(name);
}

void DatabaseConnection::OpenSibling(const QString& archiveName) {
    Close();
    if (isServerArchiveName(archiveName))
        openServer(archiveName);
    else
        openFile(archiveName);
}

void DatabaseConnection::openFile(const QString& path) {
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // A URI with mode=rw, so that a file removed in the meantime is never created anew.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    database_.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    database_.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!database_.open()) {
        // Read before Close, which drops the database object that holds the error.
        const QString why = database_.lastError().text();
        Close();
        refuse(why);
    }
    // The driver returns a QVariant holding the sqlite3 pointer, and data() gives the address of
    // that pointer, hence the extra dereference. The handle belongs to database_ and must not be
    // closed separately.
    handle_ = *static_cast<sqlite3* const*>(database_.driver()->handle().data());
}

void DatabaseConnection::openServer(const QString& uri) {
    server_ = std::make_unique<ServerConnection>(uri);
}

// Taken before the first read: in exclusive locking mode SQLite keeps its WAL index in its own memory
// instead of memory shared through the filesystem, and the rollback journal then replaces the WAL.
// The lock taken by the empty exclusive transaction is held until the connection closes, so a second
// program is refused at once instead of writing beside this one.
void DatabaseConnection::holdExclusively(const QString& path) {
    Execute(QStringLiteral("pragma locking_mode=exclusive"));
    try {
        Execute(QStringLiteral("pragma journal_mode=delete"));
        Execute(QStringLiteral("begin exclusive"));
        Execute(QStringLiteral("commit"));
    } catch (const DatabaseError& e) {
        // Only a busy file means that another program holds it; other errors go on to Open, which
        // reports them in the engine's words.
        if (sqlite3_errcode(handle_) != SQLITE_BUSY)
            throw;
        throw archiveInUse(path);
    }
    exclusive_ = true;
}

void DatabaseConnection::checkDatabasePassword(const QString& databasePassword) {
    if (!databasePasswordMatches(*this, databasePassword))
        throw DatabaseError("the database password does not match");
}

void DatabaseConnection::Close() {
    // Loops over a copy, because a user may detach itself while closing and so change users_.
    for (ConnectionUser* user : std::vector<ConnectionUser*>(users_))
        user->connectionClosing();
    handle_ = nullptr;
    exclusive_ = false;
    server_.reset();
    // The next archive opened may key its tables differently.
    rowKeys_.clear();
    if (database_.isValid()) {
        database_.close();
        // Qt expects no QSqlDatabase object to refer to a connection when it is removed, so the
        // member is emptied first.
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
}

void DatabaseConnection::Execute(const QString& sql) {
    Statement statement(*this, sql);
    while (statement.step()) {
    }
}

std::unique_ptr<PreparedStatement> DatabaseConnection::prepare(const QString& sql) {
    if (server_)
        return server_->prepare(sql);
    return std::make_unique<SqliteStatement>(handle_, sql);
}

bool DatabaseConnection::inTransaction() const {
    if (server_)
        return server_->inTransaction();
    // SQLite leaves autocommit mode when a transaction begins and returns to it when the
    // transaction ends.
    return handle_ && !sqlite3_get_autocommit(handle_);
}

QString DatabaseConnection::archiveName() const {
    if (server_)
        return server_->uri();
    return handle_ ? QString::fromUtf8(sqlite3_db_filename(handle_, "main")) : QString();
}

// On a server, the key column is looked up once for each table and then kept until Close.
QString DatabaseConnection::rowKeyOf(const QString& table) {
    if (!server_)
        return QStringLiteral("rowid");
    if (const auto known = rowKeys_.constFind(table); known != rowKeys_.constEnd())
        return *known;
    Statement key(*this, SqlDialect::keyColumnQuery(Engine::Server));
    key.bind({{QStringLiteral("P1"), table}});
    // No row means either a missing table or one without a key. The select below fails only for
    // the missing table; otherwise the throw after it reports the lack of a key.
    if (!key.step()) {
        // The server's own words when there is no such table.
        Statement(*this, QStringLiteral("select * from ") + table + QStringLiteral(" where false")).step();
        throw DatabaseError(("the table " + table + " has no key").toStdString());
    }
    const QString column = identifierInStatement(key.value(0).toString());
    rowKeys_.insert(table, column);
    return column;
}

void DatabaseConnection::attach(ConnectionUser* user) {
    users_.push_back(user);
}

void DatabaseConnection::detach(ConnectionUser* user) {
    users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

// If the begin fails, the constructor throws and the destructor never runs, so no rollback is sent
// for a transaction that did not start.
Transaction::Transaction(DatabaseConnection& connection) : connection_(connection) {
    connection_.Execute(SqlDialect::beginWrite(connection_.engine()));
}

Transaction::~Transaction() {
    if (!open_)
        return;
    try {
        connection_.Execute(QStringLiteral("rollback"));
    } catch (const DatabaseError&) {
        // The engine has already rolled back after a failure that ended the transaction.
    }
}

void Transaction::commit() {
    connection_.Execute(QStringLiteral("commit"));
    // Reached only when the commit succeeded; after a failed one, open_ stays true and the
    // destructor rolls back.
    open_ = false;
}

}  // namespace morvalen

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
#include "database/SchemaVersion.h"
#include "database/Statement.h"

namespace {

constexpr int busyTimeoutMs = 5000;

[[noreturn]] void refuse(const QString& why) {
    throw ConnectionFailed(why.toStdString());
}

}  // namespace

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
    const ArchiveKind kind = archiveKindOf(target.dataSource);
    if (kind == ArchiveKind::Jet)
        throw LegacyArchiveFound(target.dataSource);
    if (kind != ArchiveKind::Sqlite)
        refuse(QStringLiteral("not an archive: ") + target.dataSource);

    openFile(target.dataSource);
    try {
        checkDatabasePassword(target.databasePassword);
        upgradeSchema(handle_);
    } catch (const UpgradeRefused&) {
        Close();
        throw;
    } catch (const DatabaseError& e) {
        Close();
        refuse(QString::fromUtf8(e.what()));
    }
}

void DatabaseConnection::OpenSibling(const QString& fileName) {
    Close();
    openFile(fileName);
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
        const QString why = database_.lastError().text();
        Close();
        refuse(why);
    }
    handle_ = *static_cast<sqlite3* const*>(database_.driver()->handle().data());
}

void DatabaseConnection::checkDatabasePassword(const QString& databasePassword) {
    if (!databasePasswordMatches(handle_, databasePassword))
        throw DatabaseError("the database password does not match");
}

void DatabaseConnection::Close() {
    for (ConnectionUser* user : std::vector<ConnectionUser*>(users_))
        user->connectionClosing();
    handle_ = nullptr;
    if (database_.isValid()) {
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
}

void DatabaseConnection::Execute(const QString& sql) {
    Statement statement(handle_, sql);
    while (statement.step()) {
    }
}

QString DatabaseConnection::fileName() const {
    return Connected() ? QString::fromUtf8(sqlite3_db_filename(handle_, "main")) : QString();
}

void DatabaseConnection::attach(ConnectionUser* user) {
    users_.push_back(user);
}

void DatabaseConnection::detach(ConnectionUser* user) {
    users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
}

Transaction::Transaction(DatabaseConnection& connection) : connection_(connection) {
    connection_.Execute(QStringLiteral("begin immediate"));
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
    open_ = false;
}

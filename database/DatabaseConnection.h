#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "database/SqlConnection.h"

struct sqlite3;

namespace morvalen {

class ServerConnection;

// A dataset bound to the connection; closed with it.
class ConnectionUser {
public:
    virtual void connectionClosing() = 0;

protected:
    ~ConnectionUser() = default;
};

// The one connection to the archive: an SQLite file recognised by its content, or a database on a
// PostgreSQL server named by its URI (see Engine.h), checked against the database password setting
// through the verifier it carries. Other processes may work on the same archive at the same time (on a
// file: WAL journal, busy timeout), except on a file in a network folder, where the connection holds
// the file for itself alone (see NetworkFilesystem.h).
class DatabaseConnection final : public SqlConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // The connection text (see ConnectionText.h) naming the archive and the database password.
    QString ConnectionString;

    // Upgrades an older archive of ours to this program's schema (see SchemaVersion.h). Throws
    // ConnectionFailed (UpgradeRefused when the upgrade cannot be made, ArchiveInUse when another program
    // holds an archive on a network folder), leaving the connection closed and the file untouched.
    void Open();
    // Opens the archive that a connection opened with Open() has open (its archiveName()), for a second
    // connection of this program (another thread's). The database password and the schema are not checked
    // again: the first connection did, and the check costs a memory-hard hash. Throws ConnectionFailed.
    void OpenSibling(const QString& archiveName);
    // Closes every dataset bound to it, then the file; closing a closed connection does nothing.
    void Close();
    bool Connected() const { return handle_ != nullptr || server_; }
    // Whether this connection holds the file for itself alone: no second connection can open it.
    bool HeldExclusively() const { return exclusive_; }

    // Runs one statement without parameters or result; throws DatabaseError.
    void Execute(const QString& sql);
    Engine engine() const override { return server_ ? Engine::Server : Engine::Sqlite; }
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
    bool inTransaction() const override;
    // The SQLite file's handle; null for a server archive.
    sqlite3* handle() const { return handle_; }
    // The file's path, or the server archive's URI.
    QString archiveName() const;
    // The column that keys the rows of a table (named as in a statement), for datasets that list keys
    // and read rows later: SQLite's rowid, or the table's primary key on the server.
    QString rowKeyOf(const QString& table);

    void attach(ConnectionUser* user);
    void detach(ConnectionUser* user);

private:
    void openFile(const QString& path);
    void openServer(const QString& uri);
    void openArchive(const QString& name);
    void holdExclusively(const QString& path);
    void checkDatabasePassword(const QString& databasePassword);

    QString name_;
    QSqlDatabase database_;
    sqlite3* handle_ = nullptr;
    std::unique_ptr<ServerConnection> server_;
    QHash<QString, QString> rowKeys_;
    bool exclusive_ = false;
    std::vector<ConnectionUser*> users_;
};

// A write transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(DatabaseConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    DatabaseConnection& connection_;
    bool open_ = true;
};

}  // namespace morvalen

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <vector>

struct sqlite3;

// A dataset bound to the connection; closed with it.
class ConnectionUser {
public:
    virtual void connectionClosing() = 0;

protected:
    ~ConnectionUser() = default;
};

// The one connection to the archive file: an SQLite file recognised by its content and checked against
// the database password setting through the verifier it carries. Other processes may work on the
// same file at the same time (WAL journal, busy timeout), except on a network folder, where the
// connection holds the file for itself alone (see NetworkFilesystem.h).
class DatabaseConnection {
public:
    DatabaseConnection();
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // The connection text (see ConnectionText.h) naming the file and the database password.
    QString ConnectionString;

    // Upgrades an older archive of ours to this program's schema (see SchemaVersion.h). Throws
    // ConnectionFailed (UpgradeRefused when the upgrade cannot be made, ArchiveInUse when another program
    // holds an archive on a network folder), leaving the connection closed and the file untouched.
    void Open();
    // Opens the file that a connection opened with Open() has open, for a second connection of this
    // program (another thread's). The database password and the schema are not checked again: the first
    // connection did, and the check costs a memory-hard hash. Throws ConnectionFailed.
    void OpenSibling(const QString& fileName);
    // Closes every dataset bound to it, then the file; closing a closed connection does nothing.
    void Close();
    bool Connected() const { return handle_ != nullptr; }
    // Whether this connection holds the file for itself alone: no second connection can open it.
    bool HeldExclusively() const { return exclusive_; }

    // Runs one statement without parameters or result; throws DatabaseError.
    void Execute(const QString& sql);
    sqlite3* handle() const { return handle_; }
    QString fileName() const;

    void attach(ConnectionUser* user);
    void detach(ConnectionUser* user);

private:
    void openFile(const QString& path);
    void holdExclusively(const QString& path);
    void checkDatabasePassword(const QString& databasePassword);

    QString name_;
    QSqlDatabase database_;
    sqlite3* handle_ = nullptr;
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

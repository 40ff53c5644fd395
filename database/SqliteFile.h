#pragma once

#include <QString>

#include "database/SqlConnection.h"

struct sqlite3;

namespace morvalen {

// An SQLite file opened directly, apart from the program's connection (for conversions and checks),
// and closed when it goes. Throws DatabaseError when it cannot be opened.
class SqliteFile final : public SqlConnection {
public:
    enum class Access { ReadOnly, ReadWrite, Create };

    SqliteFile(const QString& path, Access access);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return db_; }
    Engine engine() const override { return Engine::Sqlite; }
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
    bool inTransaction() const override;
    // Runs one statement without parameters, ignoring its rows.
    void execute(const QString& sql);
    // Takes the file for this connection alone until it closes: in exclusive locking mode the lock of an
    // empty exclusive transaction outlasts it, and SQLite keeps a WAL's index in its own memory. Throws
    // DatabaseError (SQLITE_BUSY) when another connection holds the file.
    void holdExclusively();
    // The bytes of the database's pages; the file may be longer.
    qint64 pagesBytes();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace morvalen

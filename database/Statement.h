#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement, finalized when it goes. Binds named parameters (":P1") by name,
// without regard to letter case: texts as text, integers as integers, byte arrays as blobs.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantMap& parameters);
    void bind(int index, const QVariant& value);
    // A blob of size zero bytes, to be filled in pieces once the row is written (see SqliteBlob).
    void bindZeroBlob(int index, qint64 size);
    // Steps once; true when a row is there to read.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    qint64 int64(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Throws DatabaseError with the engine's last message for this connection.
[[noreturn]] void throwDatabaseError(sqlite3* db);

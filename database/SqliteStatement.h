#pragma once

#include "database/PreparedStatement.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvalen {

// A statement prepared by SQLite: texts bind as text, integers as integers, byte arrays as blobs.
class SqliteStatement final : public PreparedStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int parameterCount() const override;
    QString parameterName(int index) const override;
    void bind(int index, const QVariant& value) override;
    // A blob of size zero bytes, to be filled in pieces once the row is written (see SqliteBlob).
    void bindZeroBlob(int index, qint64 size);
    bool step() override;
    void reset() override;
    int changedRows() const override;

    int columnCount() const override;
    QString columnName(int column) const override;
    QVariant value(int column) const override;
    qint64 int64(int column) const override;

private:
    [[noreturn]] void fail() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int changedRows_ = 0;
};

}  // namespace morvalen

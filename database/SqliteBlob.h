#pragma once

#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_blob;

namespace morvalen {

// One blob value of a row, opened for reading or writing in pieces, so that a large blob never has
// to be in memory whole. Throws DatabaseError.
class SqliteBlob {
public:
    enum class Access { Read, Write };

    SqliteBlob(sqlite3* db, const QString& table, const QString& column, qint64 rowid, Access access);
    ~SqliteBlob();
    SqliteBlob(const SqliteBlob&) = delete;
    SqliteBlob& operator=(const SqliteBlob&) = delete;

    qint64 size() const;
    void write(QByteArrayView piece, qint64 offset);
    // Reads size bytes at offset into bytes, which holds at least that many.
    void read(char* bytes, qint64 size, qint64 offset);

private:
    sqlite3* db_;
    sqlite3_blob* blob_ = nullptr;
};

}  // namespace morvalen

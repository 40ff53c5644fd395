/*
 * Owns one SQLite handle from construction to destruction and runs statements on it, either its
 * own through Statement or a caller's through prepare().
 */
#include "database/SqliteFile.h"

#include <sqlite3.h>
#include <QFile>

#include "database/DatabaseError.h"
#include "database/SqliteStatement.h"
#include "database/Statement.h"

namespace morvalen {

SqliteFile::SqliteFile(const QString& path, Access access) {
    const int flags = access == Access::ReadOnly    ? SQLITE_OPEN_READONLY
                      : access == Access::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the reason, so the
        // message is read before it is closed; the destructor will not run after the throw.
        const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError((path + QStringLiteral(": ") + why).toStdString());
    }
}

SqliteFile::~SqliteFile() {
    // Statements and blobs made on the handle must be gone by now, as SQLite refuses to close
    // while one is left.
    sqlite3_close(db_);
}

void SqliteFile::execute(const QString& sql) {
    Statement statement(db_, sql);
    while (statement.step()) {
    }
}

void SqliteFile::holdExclusively() {
    execute(QStringLiteral("pragma locking_mode=exclusive"));
    execute(QStringLiteral("begin exclusive"));
    execute(QStringLiteral("commit"));
}

qint64 SqliteFile::pagesBytes() {
    // With 1000 pages of 4096 bytes this gives 4096000.
    Statement size(db_,
                   QStringLiteral("select page_count * page_size from pragma_page_count, pragma_page_size"));
    size.step();
    return size.int64(0);
}

std::unique_ptr<PreparedStatement> SqliteFile::prepare(const QString& sql) {
    return std::make_unique<SqliteStatement>(db_, sql);
}

bool SqliteFile::inTransaction() const {
    // Autocommit is off from a begin until its commit or rollback.
    return !sqlite3_get_autocommit(db_);
}

}  // namespace morvalen

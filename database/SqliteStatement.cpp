/*
 * Wraps one sqlite3_stmt from its preparation to its finalizing. Values are bound by kind, step()
 * moves to a row or to the end, and value() reads the current row by the type SQLite reports for
 * that value. Errors from preparing, binding and stepping go through fail(), which turns the
 * connection's last message into a DatabaseError. A statement that has been stepped needs reset()
 * before new values are bound.
 */
#include "database/SqliteStatement.h"

#include <sqlite3.h>

#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/ValueKind.h"

namespace morvalen {

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
    if (!db_)
        throwDatabaseError(db_);
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, &tail) != SQLITE_OK)
        fail();
    const QByteArray rest = QByteArray(tail).trimmed();
    // SQLite compiles the first statement and leaves tail behind it. "select 1;" leaves nothing
    // and passes, "select 1; select 2" leaves "select 2" and is refused. Empty text or a lone
    // comment compiles to no statement at all and is refused too.
    if (!stmt_ || (!rest.isEmpty() && rest != ";")) {
        sqlite3_finalize(stmt_);
        throw DatabaseError("expected exactly one statement");
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

int SqliteStatement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

QString SqliteStatement::parameterName(int index) const {
    const char* rawName = sqlite3_bind_parameter_name(stmt_, index);
    // The name comes with its prefix, so ":P1" becomes "P1". A plain question mark has no name and
    // gives an empty string.
    return rawName ? QString::fromUtf8(rawName + 1) : QString();
}

void SqliteStatement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (valueKindOf(value)) {
        case ValueKind::Null:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case ValueKind::Integer:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case ValueKind::Real:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case ValueKind::Bytes: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as the local array is gone
            // before the statement steps.
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case ValueKind::Text: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

void SqliteStatement::bindZeroBlob(int index, qint64 size) {
    if (sqlite3_bind_zeroblob64(stmt_, index, static_cast<sqlite3_uint64>(size)) != SQLITE_OK)
        fail();
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // The counter belongs to the connection and the next change overwrites it, so it is kept
        // here as soon as the statement is done.
        changedRows_ = sqlite3_changes(db_);
        return false;
    }
    fail();
}

void SqliteStatement::reset() {
    // Resetting alone keeps the bound values; clearing them makes each parameter null until it is
    // bound again.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::changedRows() const {
    return changedRows_;
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QVariant SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT: {
            // The text is fetched before its length, because fetching may convert the value to
            // UTF-8 and change the number of bytes.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt_, column)));
        }
        default:
            return QVariant();
    }
}

qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

void SqliteStatement::fail() const {
    // The message is copied before the reset, which may itself set the connection's error.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw DatabaseError(message.toStdString());
}

}  // namespace morvalen

/*
 * Times search statements run directly through SQLite on a read-only archive. They are prepared
 * once, then each search tries them in the order given until one yields rows.
 */
#include "bench/support/BareSearch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>

#include "database/LetterForms.h"
#include "database/LikePattern.h"

using namespace morvalen;

BareCascade::BareCascade(const QString& archive, std::initializer_list<const char*> statements) {
    sqlite3_open_v2(archive.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    for (const char* sql : statements) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        statements_.push_back(statement);
    }
}

BareCascade::~BareCascade() {
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    for (sqlite3_stmt* statement : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

double BareCascade::searchMs(const QString& typed) {
    const QByteArray pattern = likePrefix(foldedLetterForms(typed)).toUtf8();
    QElapsedTimer clock;
    clock.start();
    for (sqlite3_stmt* statement : statements_) {
        // SQLITE_STATIC makes SQLite use the bytes in place, so pattern must outlive the stepping.
        sqlite3_bind_text(statement, 1, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(statement);
        if (rows > 0)
            break;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Needs at least one time; for an even count it takes the upper of the middle two.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

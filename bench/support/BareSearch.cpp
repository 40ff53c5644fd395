#include "bench/support/BareSearch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>

#include "database/LetterForms.h"

double bareCascadeMs(sqlite3* db, const char* table, std::initializer_list<const char*> columns,
                     const QString& typed) {
    const QByteArray pattern = (foldedLetterForms(typed) + QLatin1Char('%')).toUtf8();
    QElapsedTimer clock;
    clock.start();
    for (const char* column : columns) {
        const QByteArray sql = QByteArray("select rowid from ") + table + " where " + column + " like ?";
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(statement);
        if (rows > 0)
            break;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/*
 * Writes all previews with a single insert-select, so one step covers every picture record and the
 * blob is bound only once. An SQLite error prints its message and ends the process.
 */
#include "bench/support/PreviewedArchive.h"

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

void fillPreviews(const QString& archive, const QByteArray& preview, int width, int height) {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_open(archive.toUtf8().constData(), &db) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "insert or replace into Picture_preview(ID, preview, width, height)"
                           " select ID, ?, ?, ? from Image_info",
                           -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "previews: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_blob(insert, 1, preview.constData(), int(preview.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, width);
    sqlite3_bind_int(insert, 3, height);
    // An insert returns no rows, so one step runs it to the end and any result but SQLITE_DONE is
    // a failure.
    if (sqlite3_step(insert) != SQLITE_DONE) {
        std::fprintf(stderr, "previews: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

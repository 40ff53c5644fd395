#include "database/FullPictureSource.h"

#include <sqlite3.h>

#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/ServerConnection.h"
#include "database/SqliteBlob.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/YearlyTable.h"

namespace morvalen {

namespace {

// As long as the window's connection waits for a lock.
constexpr int kBusyTimeoutMs = 5000;
// Pages of the file mapped rather than read one system call at a time: a photo's blob spans thousands.
constexpr qint64 kMappedBytes = 2147418112;

// The server sends the blob in one message, which libpq keeps until it is copied out.
QByteArray readFromServer(const QString& uri, const QString& yearTable, qint32 ID) {
    ServerConnection server(uri);
    Statement blob(server, QStringLiteral("select fldfile from \"") + yearTable +
                               QStringLiteral("\" where radif_info=:P1 order by id limit 1"));
    blob.bind({{QStringLiteral("P1"), ID}});
    return blob.step() ? blob.value(0).toByteArray() : QByteArray();
}

}  // namespace

QByteArray readRecordBlobApart(const QString& archive, const QString& yearTable, qint32 ID) {
    if (!isYearlyTableName(yearTable))
        throw DatabaseError(("not the name of a yearly picture table: '" + yearTable + "'").toStdString());
    if (isServerArchiveName(archive))
        return readFromServer(archive, yearTable, ID);
    SqliteFile file(archive, SqliteFile::Access::ReadOnly);
    sqlite3_busy_timeout(file.handle(), kBusyTimeoutMs);
    file.execute(QStringLiteral("pragma mmap_size=%1").arg(kMappedBytes));
    // The stepped statement keeps one read transaction open until the blob is read.
    Statement row(file.handle(), QStringLiteral("select rowid from \"") + yearTable +
                                     QStringLiteral("\" where radif_info=:P1 order by id limit 1"));
    row.bind({{QStringLiteral("P1"), ID}});
    if (!row.step())
        return {};
    // Read in place: a query would copy the tens of megabytes of a photo's blob twice more.
    SqliteBlob blob(file.handle(), yearTable, QStringLiteral("fldfile"), row.int64(0),
                    SqliteBlob::Access::Read);
    QByteArray bytes(blob.size(), Qt::Uninitialized);
    blob.read(bytes.data(), bytes.size(), 0);
    return bytes;
}

}  // namespace morvalen

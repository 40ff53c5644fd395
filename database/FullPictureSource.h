#pragma once

#include <QByteArray>
#include <QString>

namespace morvalen {

// The picture blob of an archive record read through a read-only connection of its own, so that a
// worker thread reads it while the window's connection stays with the window: the first blob row of
// the record in its yearly table, empty when there is none. Throws DatabaseError when the table is no
// yearly table or the archive (a file, or a server archive's URI) cannot be read.
QByteArray readRecordBlobApart(const QString& archive, const QString& yearTable, qint32 ID);

}  // namespace morvalen

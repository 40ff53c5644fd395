#pragma once

#include <QStringList>

namespace morvalen {

// What is wrong in an archive of ours, one line each: what SQLite's integrity check finds, a schema
// version newer than this program's, tables and columns missing for the version it records, picture
// records whose table name is not a year, yearly tables that picture records name but the archive
// lacks, previews without their record, records without a blob row, blob rows without their record, and
// blobs that are not pictures or keep a picture file that no longer decodes. Empty when all is well. Throws
// DatabaseError when the file is not an archive of ours or cannot be read at all.
QStringList archiveProblems(const QString& path);

// What an archive of ours holds of the schema's later versions: the version it records, how many
// picture records have no preview yet, and how many blobs keep raw pixels and how many their original
// file, and how many pictures and customers wait in the bin. None is a fault: opening the archive for writing
// upgrades it, previews are built when missing, and older pictures keep their raw pixels. Throws as
// archiveProblems does.
struct ArchiveSchemaState {
    int version = 0;
    qint64 recordsWithoutPreview = 0;
    qint64 rawPixelBlobs = 0;
    qint64 originalFileBlobs = 0;
    // What waits in the bin (see RecycleBin.h).
    qint64 binnedPictures = 0;
    qint64 binnedCustomers = 0;
};
ArchiveSchemaState archiveSchemaState(const QString& path);

}  // namespace morvalen

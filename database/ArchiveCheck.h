#pragma once

#include <QStringList>

// What is wrong in an archive of ours, one line each: what SQLite's integrity check finds, picture
// records whose table name is not a year, yearly tables that picture records name but the archive
// lacks, records without a blob row, blob rows without their record, and blobs that are not pictures. Empty
// when all is well. Throws DatabaseError when the file is not an archive of ours or cannot be read at all.
QStringList archiveProblems(const QString& path);

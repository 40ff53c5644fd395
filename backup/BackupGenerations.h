#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace morvalen {

// How many automatic backups are kept: the newest of each of the last `daily` days that have one, of the
// last `weekly` weeks (from Saturday) and of the last `monthly` solar months.
struct GenerationCounts {
    int daily = 7;
    int weekly = 4;
    int monthly = 12;
};

// One verified automatic backup in the backup folder.
struct BackupGeneration {
    QDate day;
    QString path;
};

// The file an automatic backup of that day is kept in, in the backup folder.
QString generationFileName(const QDate& day);

// The automatic backups in the folder, newest first. A backup is named only once it has been verified, so
// every one listed here is.
QList<BackupGeneration> generationsIn(const QString& folder);

// The generations, newest first, that the counts no longer keep.
QList<BackupGeneration> generationsToRemove(const QList<BackupGeneration>& newestFirst,
                                            const GenerationCounts& counts);

}  // namespace morvalen

/*
 * Turns the file names in a backup folder into dated generations and picks the ones to drop. The
 * day is held only in the name, so generationFileName and the pattern in generationsIn must change
 * together, or existing backups are no longer found. generationsToRemove makes one pass each for
 * days, weeks and solar months over a shared set, and a backup that any pass keeps stays.
 */
#include "backup/BackupGenerations.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>

#include "solar/SolarDate.h"

namespace morvalen {

namespace {

const QString kPrefix = QStringLiteral("Backup_Morvalen_");
const QString kSuffix = QStringLiteral(".Zip");
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// The shop's week starts on Saturday: every day of one week maps to that Saturday.
qint64 weekOf(const QDate& day) {
    // Saturday is 6 and gives (6 + 1) % 7 = 0; Friday is 5 and gives 6, the week's last day.
    const int sinceSaturday = (day.dayOfWeek() + 1) % 7;  // Qt counts Monday 1 ... Sunday 7
    return day.toJulianDay() - sinceSaturday;
}

qint64 solarMonthOf(const QDate& day) {
    Tsolardatetype solar;
    shamsi_now(solar, day);
    // Numbers the months through all years: 1403/12 gives 16848 and 1404/1 gives 16849, so equal
    // months of different years stay apart.
    return qint64{solar.year} * 12 + solar.month;
}

// Keeps the newest generation of each of the newest `count` periods.
void keepNewestOfPeriods(const QList<BackupGeneration>& newestFirst, int count,
                         const std::function<qint64(const QDate&)>& periodOf, QSet<QString>& kept) {
    qint64 lastPeriod = 0;
    int periods = 0;
    for (const BackupGeneration& generation : newestFirst) {
        // A count of 0 or less keeps nothing in this pass.
        if (periods >= count)
            return;
        const qint64 period = periodOf(generation.day);
        // Comparing with the last period alone is enough because the list is sorted by day. The
        // first entry has no period before it, hence the test of periods.
        if (periods > 0 && period == lastPeriod)
            continue;
        kept.insert(generation.path);
        lastPeriod = period;
        ++periods;
    }
}

}  // namespace

QString generationFileName(const QDate& day) {
    return kPrefix + day.toString(kDayFormat) + kSuffix;
}

QList<BackupGeneration> generationsIn(const QString& folder) {
    static const QRegularExpression name(
        QStringLiteral("^%1(\\d{4}-\\d{2}-\\d{2})%2$")
            .arg(QRegularExpression::escape(kPrefix), QRegularExpression::escape(kSuffix)));
    QList<BackupGeneration> generations;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        const QDate day = match.hasMatch() ? QDate::fromString(match.captured(1), kDayFormat) : QDate();
        // The pattern lets through a day such as 2024-02-31, which is no valid date. Such a file
        // is not listed and so never removed.
        if (day.isValid())
            generations.append({day, dir.filePath(file)});
    }
    std::sort(generations.begin(), generations.end(),
              [](const BackupGeneration& a, const BackupGeneration& b) { return a.day > b.day; });
    return generations;
}

QList<BackupGeneration> generationsToRemove(const QList<BackupGeneration>& newestFirst,
                                            const GenerationCounts& counts) {
    QSet<QString> kept;
    keepNewestOfPeriods(newestFirst, counts.daily, &QDate::toJulianDay, kept);
    keepNewestOfPeriods(newestFirst, counts.weekly, weekOf, kept);
    keepNewestOfPeriods(newestFirst, counts.monthly, solarMonthOf, kept);
    QList<BackupGeneration> removed;
    for (const BackupGeneration& generation : newestFirst)
        if (!kept.contains(generation.path))
            removed.append(generation);
    return removed;
}

}  // namespace morvalen

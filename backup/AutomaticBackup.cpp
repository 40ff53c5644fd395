/*
 * Makes the daily backup of an archive that several workstations may share. runIfDue claims the
 * day in the archive, clears leftovers, has makeGeneration write, verify and name the backup,
 * marks the day finished and then drops surplus generations. Progress reports from compressing and
 * unpacking run through giveWay, which is also where a stop takes effect.
 */
#include "backup/AutomaticBackup.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <filesystem>

#include "backup/ArchiveSnapshot.h"
#include "backup/BackupFile.h"
#include "database/ActivityLog.h"
#include "database/ArchiveFile.h"
#include "database/AutomaticBackupDays.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/StoringPictures.h"

namespace morvalen {

namespace {

// Long enough for the largest archive's backup; a workstation that died holds the day no longer.
constexpr qint64 kClaimSeconds = 6 * 60 * 60;
// Longer than any one picture's store.
constexpr std::chrono::milliseconds kLongestWayGiven{10000};

// Replaces a backup that already has the day's name, which QFile::rename would refuse to do.
void renameOver(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (error)
        throw BackupError(QStringLiteral("cannot rename %1 to %2: %3")
                              .arg(from, to, QString::fromStdString(error.message())));
}

}  // namespace

AutomaticBackup::AutomaticBackup(const AutomaticBackupPlan& plan, const Volumes& volumes)
    : plan_(plan), volumes_(volumes) {}

DailyBackup AutomaticBackup::runIfDue(const QDateTime& now) {
    DatabaseConnection connection;
    connection.ConnectionString = buildConnectionText(plan_.archive, plan_.databasePassword);
    connection.Open();
    // Fixed at the start: a run begun at 23:50 and done at 00:10 still claims, names and finishes
    // the first day.
    const QDate day = now.date();
    if (!claimBackupDay(connection, day, plan_.claimant, now, now.addSecs(kClaimSeconds)))
        return DailyBackup::NotThisRun;
    try {
        removeLeftovers();
        makeGeneration(day);
    } catch (...) {
        // Gives the day back, so that a later run can try again without waiting for the claim to
        // lapse.
        releaseBackupDay(connection, day, plan_.claimant);
        throw;
    }
    // One transaction for both, so that the day is not marked finished without its log line, nor
    // the reverse.
    Transaction transaction(connection);
    finishBackupDay(connection, day, plan_.claimant);
    logActivity(connection, Activity::Backup);
    transaction.commit();
    removeOldGenerations();
    return DailyBackup::Made;
}

// Written under a name that is no generation's, and named only once verified.
void AutomaticBackup::makeGeneration(const QDate& day) {
    if (!QDir().mkpath(plan_.folder))
        throw BackupError(QStringLiteral("cannot create the folder %1").arg(plan_.folder));
    // Made in the destination folder, so that the final rename stays within one file system.
    QTemporaryFile unverified(QDir(plan_.folder).filePath(QStringLiteral(".unverified-XXXXXX")));
    if (!unverified.open())
        throw BackupError(
            QStringLiteral("cannot create %1: %2").arg(unverified.fileTemplate(), unverified.errorString()));
    unverified.close();
    compressArchive(plan_.archive, unverified.fileName(), plan_.databasePassword,
                    [this](qint64, qint64) { giveWay(); });
    verify(unverified.fileName());
    renameOver(unverified.fileName(), QDir(plan_.folder).filePath(generationFileName(day)));
    // Until here a throw deletes the unverified file; now it bears its generation's name and is no
    // longer temporary.
    unverified.setAutoRemove(false);
}

void AutomaticBackup::verify(const QString& backup) {
    QTemporaryDir scratch(QDir(plan_.folder).filePath(QStringLiteral(".verify-XXXXXX")));
    if (!scratch.isValid())
        throw BackupError(
            QStringLiteral("cannot create a folder in %1: %2").arg(plan_.folder, scratch.errorString()));
    const QString restored = scratch.filePath(QStringLiteral("archive.mdb"));
    Unzip(backup, restored, volumes_, [this](qint64, qint64) { giveWay(); });
    checkArchiveOfOurs(restored, plan_.databasePassword, [] {});
}

void AutomaticBackup::giveWay() {
    StoringPictures::giveWay(kLongestWayGiven);
    // The exception ends the compressing or unpacking that reported its progress, and runIfDue
    // releases the day before passing it on.
    if (cancelled_)
        throw BackupError(QStringLiteral("the automatic backup was stopped"));
}

// What a run that died left behind; the day's claim says no other run is writing now.
void AutomaticBackup::removeLeftovers() {
    // The names start with a dot, so the lists below need QDir::Hidden to find them.
    QDir folder(plan_.folder);
    for (const QString& name :
         folder.entryList({QStringLiteral(".unverified-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
    for (const QString& name : folder.entryList({QStringLiteral(".verify-*")}, QDir::Dirs | QDir::Hidden))
        QDir(folder.filePath(name)).removeRecursively();
}

void AutomaticBackup::removeOldGenerations() {
    // Reached only once the new backup is in place, so a failed run does not thin out the older
    // ones.
    for (const BackupGeneration& old : generationsToRemove(generationsIn(plan_.folder), plan_.keep))
        QFile::remove(old.path);
}

}  // namespace morvalen

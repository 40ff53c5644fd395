/*
 * Carries out the backup or restore chosen in the window, from the question to the closing
 * message. confirm() resets the bar, calls one of the two procedures and turns a std::exception
 * into fail(), whose false keeps the window open. Both procedures close the database connection
 * before they touch the archive. It is reopened after a backup, a lack of room or a failure, but
 * stays closed after a successful restore.
 */
#include "backup/BackupRestore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSnapshot.h"
#include "backup/BackupFile.h"
#include "database/ArchiveConnection.h"
#include "database/Engine.h"
#include "seams/Dialogs.h"
#include "seams/ProgressDisplay.h"

namespace morvalen {

namespace {

const QString kAskBackup = QStringLiteral("آيا ميخواهيداز اين اطلاعات پشتيبان تهيه نماييد؟");
const QString kAskRestore = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي نماييد؟");
const QString kNoRoom = QStringLiteral("اشتباه در ذخيره سازي");
const QString kBackedUp = QStringLiteral("عمليات پشتيبانگيري به درستي انجام گرفت");
const QString kNoBackupFile = QStringLiteral("فايل پشتيبان در اين مسير وجود ندارد");
const QString kRestored = QStringLiteral("عمليات بازيابي به درستي انجام گرفت");
const QString kFailed = QStringLiteral("اشتباه در انجام عمليات رخ داد");

const QString kBackupFileName = QStringLiteral("Backup_Morvalen.Zip");

// Bar positions of the procedures, on the scale 0..100.
constexpr qint64 kBarCompressed = 10;
constexpr qint64 kBarRestoreStarted = 10;
constexpr qint64 kBarRestored = 100;

}  // namespace

// chosen_ is worked out from volumeList_, so volumeList_ must stay declared before it: members are
// initialised in the order of their declaration.
BackupRestore::BackupRestore(const QString& dataFolder, const QString& loggedInArchive,
                             const QString& databasePassword, const Volumes& volumes,
                             ArchiveConnection& connection, Dialogs& dialogs, ProgressDisplay& progress)
    : archive_(isServerArchiveName(loggedInArchive)
                   ? loggedInArchive
                   : QDir(dataFolder).filePath(QStringLiteral("DataBase/database.mdb"))),
      localBackupFile_(QDir(dataFolder).filePath(QStringLiteral("BackUp/") + kBackupFileName)),
      databasePassword_(databasePassword),
      volumes_(volumes),
      connection_(connection),
      dialogs_(dialogs),
      progress_(progress),
      volumeList_(writableVolumes(volumes.list())),
      chosen_(defaultVolume(volumeList_, QDir::homePath())) {}

// An index outside the list, such as the -1 of a combo box without a selection, leaves the choice
// as it was.
void BackupRestore::chooseVolume(int index) {
    if (index >= 0 && index < volumeList_.size())
        chosen_ = index;
}

QString BackupRestore::driveBackupFile() const {
    if (chosen_ < 0)
        return {};
    return QDir::toNativeSeparators(QDir(volumeList_[chosen_].root).filePath(kBackupFileName));
}

void BackupRestore::activate() {
    progress_.setPosition(0);
}

bool BackupRestore::confirm(BackupChoice choice) {
    progress_.setPosition(0);
    progress_.setRange(0, 100);
    try {
        return choice == BackupChoice::Backup ? backup() : restore();
    } catch (const std::exception&) {
        return fail();
    }
}

bool BackupRestore::backup() {
    // Declining returns before the connection is closed, so there is nothing to reopen.
    if (!dialogs_.ask(kAskBackup, DialogIcon::Warning))
        return false;
    connection_.close();
    if (!QDir().mkpath(QFileInfo(localBackupFile_).absolutePath()))
        throw BackupError(QStringLiteral("cannot create the folder of %1").arg(localBackupFile_));
    // Compressing runs the bar from 0 to 10.
    const ByteProgress report = [this](qint64 done, qint64 total) {
        // With 50 of 200 bytes done the bar stands at 10 * 50 / 200 = 2. An empty total goes
        // straight to 10 instead of dividing by zero.
        progress_.setPosition(total > 0 ? kBarCompressed * done / total : kBarCompressed);
    };
    // Other programs may go on writing to the archive meanwhile.
    backUpArchive(archive_, localBackupFile_, databasePassword_, report);
    progress_.setPosition(kBarCompressed);

    const qint64 size = QFileInfo(localBackupFile_).size();
    // Without a volume there are 0 free bytes, so a backup file of any size stops at the message
    // below and the empty drive path is never copied to.
    const qint64 freeBytes = chosen_ < 0 ? 0 : volumes_.freeBytes(volumeList_[chosen_].root);
    if (size > std::max<qint64>(freeBytes, 0)) {
        // The local backup file is complete by now and stays; only the copy on the drive is
        // missing.
        dialogs_.inform(kNoRoom);
        reopenQuietly();
        return false;
    }
    // Rescales the bar: from here it counts bytes of the backup file, no longer 0 to 100.
    Copydatazip(localBackupFile_, driveBackupFile(), progress_);
    dialogs_.inform(kBackedUp);
    reopenQuietly();
    return true;
}

bool BackupRestore::restore() {
    if (!dialogs_.ask(kAskRestore, DialogIcon::Warning))
        return false;
    progress_.setPosition(kBarRestoreStarted);
    const QString backupFile = driveBackupFile();
    // Tested before the connection is closed, so a missing file leaves the session as it was.
    if (backupFile.isEmpty() || !QFileInfo::exists(backupFile)) {
        dialogs_.inform(kNoBackupFile);
        return false;
    }
    connection_.close();
    // The restore runs the bar from 10 towards 100, which it reaches once the archive is replaced.
    const ByteProgress report = [this](qint64 done, qint64 total) {
        // The span is 100 - 10 - 1 = 89: half way the bar stands at 10 + 44 = 54, and at the end
        // at 99.
        const qint64 span = kBarRestored - kBarRestoreStarted - 1;
        progress_.setPosition(kBarRestoreStarted + (total > 0 ? span * done / total : span));
    };
    try {
        restoreArchive(backupFile, archive_, databasePassword_, volumes_, report);
    } catch (const NotEnoughRoom&) {
        // Lack of room gets its own message; other exceptions pass on to confirm() and its general
        // one.
        dialogs_.inform(kNoRoom);
        reopenQuietly();
        return false;
    }
    progress_.setPosition(kBarRestored);
    dialogs_.inform(kRestored);
    return true;
}

bool BackupRestore::fail() {
    dialogs_.inform(kFailed);
    reopenQuietly();
    return false;
}

// fail() calls this inside the catch handler of confirm(), so an exception let out here would
// escape to the window.
void BackupRestore::reopenQuietly() {
    try {
        connection_.reopen();
    } catch (...) {
        // The program ends after this window; a connection that will not reopen changes nothing.
    }
}

}  // namespace morvalen

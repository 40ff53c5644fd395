#include "backup/BackupRestore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "backup/ArchiveConnection.h"
#include "backup/BackupFile.h"
#include "backup/BackupTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TempVolumes.h"

namespace {

// The program's connection: a real SQLite connection to the archive, closed and opened on request.
class OpenArchive : public ArchiveConnection {
public:
    explicit OpenArchive(QString path) : path_(std::move(path)) {}

    void close() override {
        connection_.reset();
        events << QStringLiteral("close");
    }
    void reopen() override {
        events << QStringLiteral("reopen");
        if (failReopen)
            throw std::runtime_error("cannot reopen");
        connection_ = std::make_unique<SqliteConnection>(path_);
        connection_->exec("SELECT count(*) FROM Customer");
    }

    QStringList events;
    bool failReopen = false;

private:
    QString path_;
    std::unique_ptr<SqliteConnection> connection_;
};

class BackupRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        QDir(program.path()).mkpath(QStringLiteral("DataBase"));
        makeArchive(database, QStringLiteral("current"));
        original = readAll(database);
        connection.reopen();
        connection.events.clear();
    }

    BackupRestore& window() {
        if (!logic)
            logic = std::make_unique<BackupRestore>(program.path(), volumes, connection, dialogs, progress);
        return *logic;
    }
    QString driveBackup() const { return QDir(stick).filePath(QStringLiteral("Backup_Morvalen.Zip")); }
    // A backup file of another archive, at the root of the stick.
    void putBackupOnStick() {
        makeArchive(program.filePath(QStringLiteral("other.mdb")), QStringLiteral("restored"));
        Zip(program.filePath(QStringLiteral("other.mdb")), driveBackup(), [](qint64, qint64) {});
    }

    QTemporaryDir program;
    QString database = program.filePath(QStringLiteral("DataBase/database.mdb"));
    QString localBackup = program.filePath(QStringLiteral("BackUp/Backup_Morvalen.Zip"));
    QByteArray original;
    TempVolumes volumes;
    QString disk = volumes.add(QStringLiteral("disk"));
    QString stick = volumes.add(QStringLiteral("stick"));
    OpenArchive connection{database};
    ScriptedDialogs dialogs;
    RecordedProgress progress;
    std::unique_ptr<BackupRestore> logic;
};

TEST_F(BackupRestoreTest, TheChosenVolumeNamesTheDriveBackupFile) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(stick);
    EXPECT_EQ(window().chosenVolume(), 1);
    QDir::setCurrent(previous);
    EXPECT_EQ(window().driveBackupFile(), QDir::toNativeSeparators(driveBackup()));
    window().chooseVolume(0);
    EXPECT_EQ(window().driveBackupFile(),
              QDir::toNativeSeparators(QDir(disk).filePath(QStringLiteral("Backup_Morvalen.Zip"))));
}

TEST_F(BackupRestoreTest, BackupLeavesTwoIdenticalZlibCopiesOfTheArchive) {
    writeFile(driveBackup(), "an older backup, overwritten without asking");
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_TRUE(window().confirm(BackupChoice::Backup));
    EXPECT_EQ(dialogs.shown, (QStringList{kAskBackup, kBackedUp}));
    EXPECT_EQ(dialogs.icons, std::deque<DialogIcon>{DialogIcon::Warning});
    EXPECT_EQ(connection.events, (QStringList{QStringLiteral("close"), QStringLiteral("reopen")}));
    const QByteArray local = readAll(localBackup);
    EXPECT_EQ(readAll(driveBackup()), local);
    EXPECT_EQ(local.left(2), QByteArray("\x78\x01"));
    EXPECT_EQ(pythonInflate(driveBackup()), original);

    // 0..10 while compressing, then 10..size while copying.
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<qint64, qint64>>{{0, 100}, {10, local.size()}}));
    const auto copying = std::find(progress.positions.begin(), progress.positions.end(), 10);
    ASSERT_NE(copying, progress.positions.end());
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), copying));
    EXPECT_TRUE(std::is_sorted(copying + 1, progress.positions.end()));
    EXPECT_EQ(progress.position, local.size());
}

// Equal free space is enough; one byte less, or a volume that cannot be read, is refused.
TEST_F(BackupRestoreTest, BackupNeedsAsManyFreeBytesAsTheBackupFileHas) {
    Zip(database, program.filePath(QStringLiteral("sized.Zip")), [](qint64, qint64) {});
    const qint64 size = QFileInfo(program.filePath(QStringLiteral("sized.Zip"))).size();
    struct Case {
        qint64 freeBytes;
        bool proceeds;
    };
    for (const Case& c : {Case{size, true}, Case{size - 1, false}, Case{-1, false}}) {
        QFile::remove(driveBackup());
        volumes.setFreeBytes(stick, c.freeBytes);
        window().chooseVolume(1);
        dialogs.shown.clear();
        connection.events.clear();
        dialogs.answerNext(true);

        EXPECT_EQ(window().confirm(BackupChoice::Backup), c.proceeds) << c.freeBytes;
        EXPECT_EQ(dialogs.shown.last(), c.proceeds ? kBackedUp : kNoRoom);
        EXPECT_EQ(QFile::exists(driveBackup()), c.proceeds);
        EXPECT_TRUE(QFile::exists(localBackup));
        EXPECT_EQ(connection.events, (QStringList{QStringLiteral("close"), QStringLiteral("reopen")}));
    }
}

TEST_F(BackupRestoreTest, NoToTheQuestionChangesNothing) {
    putBackupOnStick();
    window().chooseVolume(1);
    for (BackupChoice choice : {BackupChoice::Backup, BackupChoice::Restore}) {
        dialogs.answerNext(false);
        EXPECT_FALSE(window().confirm(choice));
        EXPECT_EQ(progress.position, 0);
    }
    EXPECT_EQ(dialogs.shown, (QStringList{kAskBackup, kAskRestore}));
    EXPECT_TRUE(connection.events.isEmpty());
    EXPECT_FALSE(QFile::exists(localBackup));
    EXPECT_EQ(readAll(database), original);
}

TEST_F(BackupRestoreTest, RestoreWithoutABackupFileOnTheVolumeIgnoresTheLocalOne) {
    QDir(program.path()).mkpath(QStringLiteral("BackUp"));
    putBackupOnStick();
    QFile::rename(driveBackup(), localBackup);
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_FALSE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(dialogs.shown, (QStringList{kAskRestore, kNoBackupFile}));
    EXPECT_EQ(progress.position, 10);
    EXPECT_TRUE(connection.events.isEmpty());
    EXPECT_EQ(readAll(database), original);
}

TEST_F(BackupRestoreTest, RestoreReplacesTheArchiveWithTheBackupOnTheVolume) {
    putBackupOnStick();
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_TRUE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(dialogs.shown, (QStringList{kAskRestore, kRestored}));
    EXPECT_EQ(readAll(database), readAll(program.filePath(QStringLiteral("other.mdb"))));
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<qint64, qint64>>{{0, 100}}));
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(progress.position, 100);
    EXPECT_EQ(connection.events, QStringList{QStringLiteral("close")});
}

// A damaged backup, or an archive another program holds, leaves the archive byte for byte as it was.
TEST_F(BackupRestoreTest, AFailedRestoreLeavesTheArchiveAndReportsTheFailure) {
    putBackupOnStick();
    const QByteArray valid = readAll(driveBackup());
    QByteArray flipped = valid;
    flipped[valid.size() / 2] = char(flipped[valid.size() / 2] ^ 0x20);
    QByteArray wrongChecksum = valid;
    wrongChecksum[valid.size() - 1] = char(wrongChecksum[valid.size() - 1] ^ 0x01);
    const std::vector<QByteArray> backups = {valid.left(2), valid.left(valid.size() / 2), valid.chopped(1),
                                             flipped, wrongChecksum};
    window().chooseVolume(1);
    connection.failReopen = true;
    for (const QByteArray& backup : backups) {
        writeFile(driveBackup(), backup);
        dialogs.shown.clear();
        dialogs.answerNext(true);
        EXPECT_FALSE(window().confirm(BackupChoice::Restore)) << backup.size();
        EXPECT_EQ(dialogs.shown.last(), kFailed);
        EXPECT_EQ(readAll(database), original);
    }

    connection.failReopen = false;
    writeFile(driveBackup(), valid);
    SqliteConnection otherProgram(database);
    otherProgram.exec("SELECT count(*) FROM Customer");
    dialogs.answerNext(true);
    EXPECT_FALSE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(dialogs.shown.last(), kFailed);
    EXPECT_EQ(readAll(database), original);
    EXPECT_EQ(QDir(program.filePath(QStringLiteral("DataBase"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("database.mdb"), QStringLiteral("database.mdb-shm"),
                           QStringLiteral("database.mdb-wal")}));
}

// A drive that goes away before the copy is a failure, never a success.
TEST_F(BackupRestoreTest, ABackupThatCannotReachTheVolumeIsAFailure) {
    window().chooseVolume(1);
    QDir(stick).removeRecursively();
    dialogs.answerNext(true);

    EXPECT_FALSE(window().confirm(BackupChoice::Backup));
    EXPECT_EQ(dialogs.shown, (QStringList{kAskBackup, kFailed}));
    EXPECT_EQ(connection.events, (QStringList{QStringLiteral("close"), QStringLiteral("reopen")}));
}

// While another program holds the archive, a backup still holds everything that program wrote.
TEST_F(BackupRestoreTest, BackupOfAnArchiveInUseHoldsWhatIsStillInTheLog) {
    SqliteConnection otherProgram(database);
    otherProgram.exec("PRAGMA wal_autocheckpoint=0");
    otherProgram.exec("INSERT INTO Customer (name) VALUES ('only in the log')");
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_TRUE(window().confirm(BackupChoice::Backup));
    writeFile(program.filePath(QStringLiteral("check.mdb")), pythonInflate(driveBackup()));
    EXPECT_EQ(customerNames(program.filePath(QStringLiteral("check.mdb"))).last(),
              QStringLiteral("only in the log"));
}

}  // namespace

#include "backup/BackupRestore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "backup/ArchiveSnapshot.h"
#include "backup/BackupFile.h"
#include "backup/BackupTestSupport.h"
#include "backup/VolumeRoom.h"
#include "database/ArchiveConnection.h"
#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/ScriptedDialogs.h"
#include "support/ServerArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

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

// A photograph's worth of noise: its blob spans many pages.
QString noisePicture(const QString& path) {
    QImage picture(160, 160, QImage::Format_RGB32);
    QRandomGenerator random(1400);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    picture.save(path);
    return path;
}

// Files a picture of customer 1 the way a second program or a script does.
CliRun filePicture(const QString& archive, const QString& picture, const QString& description) {
    return cli({QStringLiteral("add-picture"), archive, QStringLiteral("1"), picture, description});
}

QStringList pictureDescriptions(const QString& archive) {
    SqliteConnection db(archive);
    return db.column("SELECT Description FROM Image_info ORDER BY ID");
}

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
            logic =
                std::make_unique<BackupRestore>(program.path(), loggedIn, SystemSettings().databasePassword,
                                                volumes, connection, dialogs, progress);
        return *logic;
    }
    QString driveBackup() const { return QDir(stick).filePath(QStringLiteral("Backup_Morvalen.Zip")); }
    QString keptGeneration() const {
        return program.filePath(QStringLiteral("DataBase/database-before-restore.mdb"));
    }
    QStringList databaseFolder() const {
        return QDir(program.filePath(QStringLiteral("DataBase"))).entryList(QDir::Files);
    }
    // A backup file of another archive, at the root of the stick.
    void putBackupOnStick() {
        makeArchive(program.filePath(QStringLiteral("other.mdb")), QStringLiteral("restored"));
        Zip(program.filePath(QStringLiteral("other.mdb")), driveBackup(), [](qint64, qint64) {});
    }

    QTemporaryDir program;
    QString database = program.filePath(QStringLiteral("DataBase/database.mdb"));
    // The archive the session is logged in to.
    QString loggedIn = program.filePath(QStringLiteral("elsewhere.mdb"));
    QString localBackup = program.filePath(QStringLiteral("BackUp/Backup_Morvalen.Zip"));
    QByteArray original;
    TempVolumes volumes;
    QString disk = volumes.add(QStringLiteral("disk"));
    QString stick = volumes.add(QStringLiteral("stick"), TempVolumes::Kind::Removable);
    OpenArchive connection{database};
    ScriptedDialogs dialogs;
    RecordedProgress progress;
    std::unique_ptr<BackupRestore> logic;
};

// The stick is chosen at first.
TEST_F(BackupRestoreTest, TheChosenVolumeNamesTheDriveBackupFile) {
    EXPECT_EQ(window().chosenVolume(), 1);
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
    const QString check = program.filePath(QStringLiteral("check.mdb"));
    writeFile(check, pythonInflate(driveBackup()));
    EXPECT_EQ(SqliteConnection(check).column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(customerNames(check), customerNames(database));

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
    compressSnapshot(database, program.filePath(QStringLiteral("sized.Zip")), [](qint64, qint64) {});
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
    EXPECT_EQ(customerNames(database), customerNames(program.filePath(QStringLiteral("other.mdb"))));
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

// A second program files pictures throughout a backup: the backup is of one moment, so it passes the
// integrity check and holds the pictures filed up to some point, in order, and no others.
TEST_F(BackupRestoreTest, APictureWriterThroughoutTheBackupLeavesAConsistentBackup) {
    // Free pages, and the list of them, at the end of the file: a new picture changes pages far apart,
    // which a copy of the bare file would take at two moments.
    {
        SqliteConnection db(database);
        db.exec("INSERT INTO \"1400\" (radif_info, fldfile) SELECT ID, randomblob(20000) FROM Customer");
        db.exec("DELETE FROM \"1400\" WHERE ID > 20");
    }
    const QString picture = noisePicture(program.filePath(QStringLiteral("noise.png")));
    int filed = 0;
    progress.onPosition = [&] {
        if (filed == 6)
            return;
        const CliRun writer = filePicture(database, picture, QStringLiteral("writer %1").arg(filed + 1));
        EXPECT_EQ(writer.status, 0) << writer.errors.toStdString();
        ++filed;
    };
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_TRUE(window().confirm(BackupChoice::Backup));
    progress.onPosition = nullptr;
    EXPECT_EQ(filed, 6);
    const QString restored = program.filePath(QStringLiteral("restored.mdb"));
    writeFile(restored, pythonInflate(driveBackup()));
    SqliteConnection backup(restored);
    EXPECT_EQ(backup.column("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    const QStringList pictures = backup.column("SELECT Description FROM Image_info ORDER BY ID");
    ASSERT_FALSE(pictures.isEmpty());
    for (int i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i], QStringLiteral("writer %1").arg(i + 1));
}

// A program that starts filing a picture while a restore runs never reports a picture filed that the
// restore then takes away: it gives up with "database is locked", or files into the restored archive.
TEST_F(BackupRestoreTest, AWriterDuringARestoreFailsClearlyOrFilesIntoTheRestoredArchive) {
    putBackupOnStick();
    const QString picture = noisePicture(program.filePath(QStringLiteral("noise.png")));
    CliRun during{-1, {}, {}};
    QProcess after;
    bool started = false;
    progress.onPosition = [&] {
        // Once the bar is past 10 the restore is under way.
        if (progress.position <= 10 || std::exchange(started, true))
            return;
        // Runs to its end while the restore goes on.
        during = filePicture(database, picture, QStringLiteral("during"));
        // Ends after the restore.
        after.start(builtTool(), {QStringLiteral("add-picture"), database, QStringLiteral("1"), picture,
                                  QStringLiteral("after")});
        ASSERT_TRUE(after.waitForStarted());
    };
    window().chooseVolume(1);
    dialogs.answerNext(true);

    EXPECT_TRUE(window().confirm(BackupChoice::Restore));
    progress.onPosition = nullptr;
    ASSERT_TRUE(after.waitForFinished(60000));
    const CliRun afterRun{after.exitCode(), QString::fromUtf8(after.readAllStandardOutput()),
                          QString::fromUtf8(after.readAllStandardError())};
    const QStringList pictures = pictureDescriptions(database);
    EXPECT_EQ(customerNames(database).first(), QStringLiteral("restored 0"));
    EXPECT_NE(during.status, 0) << "filed into an archive that the restore then replaced";
    EXPECT_TRUE(during.errors.contains(QStringLiteral("database is locked"))) << during.errors.toStdString();
    EXPECT_FALSE(pictures.contains(QStringLiteral("during")));
    if (afterRun.status == 0)
        EXPECT_EQ(pictures, QStringList{QStringLiteral("after")});
    else
        EXPECT_TRUE(afterRun.errors.contains(QStringLiteral("database is locked")))
            << afterRun.errors.toStdString();
}

// Only an archive of this installation replaces the archive; anything else is refused with the
// failure message before anything is written.
TEST_F(BackupRestoreTest, ARestoreRefusesAnythingButAnArchiveOfThisInstallation) {
    const QString text = program.filePath(QStringLiteral("text.mdb"));
    writeFile(text, "Customers: Sara Rad 09121234567\n");
    const QString foreign = program.filePath(QStringLiteral("foreign.mdb"));
    {
        SqliteConnection db(foreign);
        db.exec("CREATE TABLE Customer (ID INTEGER PRIMARY KEY, name TEXT)");
        db.exec("INSERT INTO Customer (name) VALUES ('Sara')");
    }
    const QString otherInstallation = program.filePath(QStringLiteral("other installation.mdb"));
    createArchive(otherInstallation, QStringLiteral("another database password"));
    // A page of an index torn by a write during a raw copy.
    const QString torn = program.filePath(QStringLiteral("torn.mdb"));
    makeArchive(torn, QStringLiteral("torn"));
    const int indexPage = SqliteConnection(torn)
                              .column("SELECT rootpage FROM sqlite_master WHERE name = 'Customer_mobail'")
                              .first()
                              .toInt();
    QByteArray tornBytes = readAll(torn);
    tornBytes.replace((indexPage - 1) * 4096, 4096, QByteArray(4096, '\0'));
    writeFile(torn, tornBytes);

    window().chooseVolume(1);
    for (const QString& content : {text, foreign, otherInstallation, torn}) {
        Zip(content, driveBackup(), [](qint64, qint64) {});
        dialogs.shown.clear();
        dialogs.answerNext(true);
        EXPECT_FALSE(window().confirm(BackupChoice::Restore)) << content.toStdString();
        EXPECT_EQ(dialogs.shown.last(), kFailed);
        EXPECT_EQ(readAll(database), original);
        // Beside the archive only the log files of the program's connection, open again.
        EXPECT_EQ(databaseFolder(),
                  (QStringList{QStringLiteral("database.mdb"), QStringLiteral("database.mdb-shm"),
                               QStringLiteral("database.mdb-wal")}));
    }
}

// The archive a restore replaces stays beside it as one older generation, so that restoring the wrong
// backup is not the end of the day's work.
TEST_F(BackupRestoreTest, RestoreKeepsTheReplacedArchiveAsOneGenerationBesideIt) {
    const QStringList before = customerNames(database);
    putBackupOnStick();
    window().chooseVolume(1);
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(customerNames(keptGeneration()), before);

    const QString third = program.filePath(QStringLiteral("third.mdb"));
    makeArchive(third, QStringLiteral("third"));
    Zip(third, driveBackup(), [](qint64, qint64) {});
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(customerNames(database), customerNames(third));
    EXPECT_EQ(customerNames(keptGeneration()), customerNames(program.filePath(QStringLiteral("other.mdb"))));
    EXPECT_EQ(databaseFolder(),
              (QStringList{QStringLiteral("database-before-restore.mdb"), QStringLiteral("database.mdb")}));
}

// The archive's volume needs room for the kept generation and for the journal of the write, which
// is as large as the restored archive, and keeps kRoomLeftFree free besides.
TEST_F(BackupRestoreTest, RestoreNeedsRoomForTheKeptGenerationAndTheWrite) {
    putBackupOnStick();
    const qint64 needed = QFileInfo(database).size() +
                          QFileInfo(program.filePath(QStringLiteral("other.mdb"))).size() + kRoomLeftFree;
    window().chooseVolume(1);
    struct Case {
        qint64 freeBytes;
        bool proceeds;
    };
    for (const Case& c : {Case{needed - 1, false}, Case{needed, true}}) {
        volumes.setFreeBytes(program.filePath(QStringLiteral("DataBase")), c.freeBytes);
        dialogs.shown.clear();
        dialogs.answerNext(true);
        EXPECT_EQ(window().confirm(BackupChoice::Restore), c.proceeds) << c.freeBytes;
        EXPECT_EQ(dialogs.shown.last(), c.proceeds ? kRestored : kNoRoom);
        EXPECT_EQ(readAll(database) == original, !c.proceeds);
    }
}

// A small backup that inflates beyond the room on the archive's volume is stopped in time and told as
// too little room; nothing of it stays.
TEST_F(BackupRestoreTest, ABackupThatInflatesBeyondTheRoomLeftIsTooLittleRoom) {
    writeBomb(driveBackup(), 256 * 1024 * 1024);
    const QString folder = program.filePath(QStringLiteral("DataBase"));
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    volumes.setFreeBytes(folder, kRoomLeftFree + 4 * 1024 * 1024);
    window().chooseVolume(1);
    dialogs.answerNext(true);
    EXPECT_FALSE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(dialogs.shown.last(), kNoRoom);
    EXPECT_EQ(readAll(database), original);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
}

// Backups hold every customer, so they are for their owner's eyes only; a restore leaves the archive
// with the mode it had.
TEST_F(BackupRestoreTest, BackupsAreTheOwnersAloneAndARestoreKeepsTheArchiveMode) {
    window().chooseVolume(1);
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Backup));
    EXPECT_EQ(fileMode(localBackup), 0600);
    EXPECT_EQ(fileMode(driveBackup()), 0600);

    QFile::setPermissions(database,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    putBackupOnStick();
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(fileMode(database), 0640);
    EXPECT_EQ(fileMode(keptGeneration()), 0600);
}

// Logged in to a server archive, the window backs up and restores the server archive, never the program
// folder's file.
TEST_F(BackupRestoreTest, WithAServerArchiveLoggedInTheServerArchiveIsBackedUpAndRestored) {
    SKIP_WITHOUT_TEST_SERVER();
    ServerArchive server;
    createArchive(server.uri(), SystemSettings().databasePassword);
    fillArchive(server.uri(), QStringLiteral("server"));
    const std::map<QString, Rows> backedUp = contentOf(server.uri());
    loggedIn = server.uri();
    window().chooseVolume(1);
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Backup));
    EXPECT_EQ(dialogs.shown.last(), kBackedUp);
    const QString check = program.filePath(QStringLiteral("check.mdb"));
    writeFile(check, pythonInflate(driveBackup()));
    EXPECT_EQ(contentOf(check), backedUp);

    fillArchive(server.uri(), QStringLiteral("after the backup"));
    dialogs.answerNext(true);
    ASSERT_TRUE(window().confirm(BackupChoice::Restore));
    EXPECT_EQ(dialogs.shown.last(), kRestored);
    EXPECT_EQ(contentOf(server.uri()), backedUp);
    EXPECT_EQ(readAll(database), original);
    EXPECT_EQ(databaseFolder(), QStringList(u"database.mdb"_qs));
}

}  // namespace

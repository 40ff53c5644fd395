#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/NetworkFilesystem.h"
#include "database/Statement.h"
#include "support/Cli.h"
#include "support/NetworkFolder.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

void openArchive(DatabaseConnection& connection, const QString& path) {
    connection.ConnectionString = buildConnectionText(path, TempProgramFolder::databasePassword());
    connection.Open();
}

QString journalMode(DatabaseConnection& connection) {
    Statement mode(connection.handle(), QStringLiteral("pragma journal_mode"));
    mode.step();
    return mode.value(0).toString();
}

class NetworkArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!share.mounted())
            GTEST_SKIP() << "this machine mounts no FUSE folder (bindfs, /dev/fuse)";
        createArchive(archive, TempProgramFolder::databasePassword());
        QImage(8, 8, QImage::Format_RGB32).save(photo);
    }

    NetworkFolder share;
    QTemporaryDir local;
    QString archive = share.path() + QStringLiteral("database.mdb");
    QString photo = local.path() + QStringLiteral("/photo.png");
};

}  // namespace

TEST(NetworkFilesystemTest, TellsAFuseFolderFromTheLocalDisk) {
    QTemporaryDir local;
    EXPECT_FALSE(isOnNetworkFilesystem(local.path() + QStringLiteral("/database.mdb")));
    EXPECT_FALSE(isOnNetworkFilesystem(QStringLiteral("/dev/shm/database.mdb")));
    // A filesystem of no known local type is taken for a network folder.
    EXPECT_TRUE(isOnNetworkFilesystem(QStringLiteral("/proc/database.mdb")));
    NetworkFolder share;
    if (!share.mounted())
        GTEST_SKIP() << "this machine mounts no FUSE folder (bindfs, /dev/fuse)";
    EXPECT_TRUE(isOnNetworkFilesystem(share.path() + QStringLiteral("database.mdb")));
}

// Another program (here the administrator's tool, as a second computer would be) is refused with a
// reason while the first holds the archive, and writes nothing; once the first lets go, it works.
TEST_F(NetworkArchiveTest, OpensForOneProgramAtATimeWithoutWal) {
    auto first = std::make_unique<DatabaseConnection>();
    openArchive(*first, archive);
    EXPECT_TRUE(first->HeldExclusively());
    EXPECT_EQ(journalMode(*first), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral("-shm")));
    first->Execute(QStringLiteral("insert into Customer(name, family) values('a', 'b')"));

    const QStringList addPicture{QStringLiteral("add-picture"), archive, QStringLiteral("1"), photo,
                                 QStringLiteral("x")};
    const CliRun refused = cli(addPicture);
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("another program has it open")))
        << refused.errors.toStdString();

    DatabaseConnection second;
    EXPECT_THROW(openArchive(second, archive), ArchiveInUse);
    EXPECT_FALSE(second.Connected());

    first.reset();
    const CliRun accepted = cli(addPicture);
    EXPECT_EQ(accepted.status, 0) << accepted.errors.toStdString();
    openArchive(second, archive);
    Statement count(second.handle(), QStringLiteral("select count(*) from Image_info"));
    count.step();
    EXPECT_EQ(count.int64(0), 1);
}

// A link on the local disk to an archive on a network folder: the archive is held as on the network
// folder, whichever name opens it, by the program and by the tool's check alike.
TEST_F(NetworkArchiveTest, LinkToAnArchiveOnANetworkFolderIsHeldAsTheArchiveItself) {
    const QString link = local.path() + QStringLiteral("/linked.mdb");
    ASSERT_TRUE(QFile::link(archive, link));
    EXPECT_TRUE(isOnNetworkFilesystem(link));

    auto first = std::make_unique<DatabaseConnection>();
    openArchive(*first, link);
    EXPECT_TRUE(first->HeldExclusively());
    const CliRun refused = cli({QStringLiteral("check"), link});
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("another program has it open")))
        << refused.errors.toStdString();
    DatabaseConnection second;
    EXPECT_THROW(openArchive(second, archive), ArchiveInUse);
    first.reset();

    // The check keeps no shared memory on the network folder either.
    const QString fresh = share.path() + QStringLiteral("fresh.mdb");
    createArchive(fresh, TempProgramFolder::databasePassword());
    const QString freshLink = local.path() + QStringLiteral("/fresh.mdb");
    ASSERT_TRUE(QFile::link(fresh, freshLink));
    const CliRun checked = cli({QStringLiteral("check"), freshLink});
    EXPECT_EQ(checked.status, 0) << checked.errors.toStdString();
    EXPECT_FALSE(QFile::exists(fresh + QStringLiteral("-shm")));
}

// The fresh databases that the tests of server archives stand on, and the cluster's two ways in.
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/ServerArchive.h"
#include "support/ServerProbe.h"

namespace {

// pg_class lists indexes, sequences and views as well as tables, so a count of 0 means that no
// relation of any kind stands in the schema.
const QString tablesInPublic =
    QStringLiteral("select count(*) from pg_class where relnamespace = 'public'::regnamespace");

}  // namespace

TEST(ServerArchive, TwoAreDistinctAndStartEmpty) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive first;
    const ServerArchive second;
    EXPECT_NE(first.name(), second.name());
    ServerProbe one(first.uri());
    ServerProbe two(second.uri());
    // current_database() shows that each uri leads to the archive's own database.
    EXPECT_EQ(one.value(QStringLiteral("select current_database()")), first.name());
    EXPECT_EQ(two.value(QStringLiteral("select current_database()")), second.name());
    EXPECT_EQ(one.value(tablesInPublic), QStringLiteral("0"));
    // The table is made in the first database alone; the second still counting 0 shows that the
    // two share no schema.
    one.execute(QStringLiteral("create table Customer(id bigint)"));
    EXPECT_EQ(two.value(tablesInPublic), QStringLiteral("0"));
}

TEST(ServerArchive, IsGoneAfterItsDestructorThoughAConnectionIsStillOpen) {
    SKIP_WITHOUT_TEST_SERVER();
    // The optional lets reset() run the destructor in mid-test, while the probe stays connected.
    // Name and uri are copied beforehand, since the archive cannot be asked for them afterwards.
    std::optional<ServerArchive> archive(std::in_place);
    const QString name = archive->name();
    const QString uri = archive->uri();
    ServerProbe open(uri);
    open.execute(QStringLiteral("create table Customer(id bigint)"));

    // PostgreSQL refuses a plain drop of a database that has sessions on it, so the probe's
    // session has to end too: its next statement must throw.
    archive.reset();

    EXPECT_THROW(open.execute(QStringLiteral("select 1")), std::runtime_error);
    EXPECT_TRUE(connectionError(uri).contains(QStringLiteral("does not exist")))
        << connectionError(uri).toStdString();
    // The archive's own uri no longer connects. pg_database is shared by the whole cluster, so a
    // connection to another database can look the name up.
    ServerProbe cluster(testServerUri());
    EXPECT_EQ(
        cluster.value(QStringLiteral("select count(*) from pg_database where datname = '%1'").arg(name)),
        QStringLiteral("0"));
}

// The socket trusts its local users; TCP asks for the role's password, which PGPASSFILE holds.
TEST(ServerArchive, OverTcpTheRoleNeedsItsPassword) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive archive;
    EXPECT_EQ(connectionError(archive.tcpUri()), QString());
    ServerProbe overTcp(archive.tcpUri());
    EXPECT_EQ(overTcp.value(QStringLiteral("select current_database()")), archive.name());

    QTemporaryDir folder;
    QFile noPasswords(folder.filePath(QStringLiteral("pgpass")));
    ASSERT_TRUE(noPasswords.open(QIODevice::WriteOnly));
    noPasswords.close();
    // libpq ignores a password file that others may read.
    noPasswords.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A passfile in the uri goes before PGPASSFILE, so only this connection misses the password.
    // The question mark begins the uri's parameters, so tcpUri() must carry none itself.
    const QString withoutPassword = archive.tcpUri() + QStringLiteral("?passfile=") + noPasswords.fileName();
    EXPECT_TRUE(connectionError(withoutPassword).contains(QStringLiteral("no password supplied")))
        << connectionError(withoutPassword).toStdString();
}

#include "database/ServerPasswordFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "database/DatabaseError.h"

using namespace morvalen;

namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
}

const QString shop = QStringLiteral("postgresql://shop@10.0.0.5/archive");
const QByteArray shopLine = "10.0.0.5:5432:archive:shop:";

// A password file of the test's own, named by PGPASSFILE while the test runs.
class ServerPasswordFileTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("PGPASSFILE", path.toUtf8()); }
    void TearDown() override { qunsetenv("PGPASSFILE"); }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("pgpass"));
};

}  // namespace

// Lines of other connections keep their bytes whatever they hold: another encoding, carriage returns,
// blank lines, comments, no line feed at the end. The connection's own line is replaced where it stood.
TEST_F(ServerPasswordFileTest, OtherLinesKeepEveryByte) {
    const QByteArray before =
        "# the shop's servers\n"
        "\n"
        "other:5432:db:role:p\xe9ss\r\n"
        "10.0.0.5:5432:archive:shop:old\n"
        "host\\:x:1:d:r:pw\n"
        "last:1:2:3:no line feed";
    write(path, before);

    storeServerPassword(shop, QStringLiteral("new:\\"));

    EXPECT_EQ(contentOf(path), QByteArray("# the shop's servers\n"
                                          "\n"
                                          "other:5432:db:role:p\xe9ss\r\n"
                                          "10.0.0.5:5432:archive:shop:new\\:\\\\\n"
                                          "host\\:x:1:d:r:pw\n"
                                          "last:1:2:3:no line feed\n"));
    EXPECT_EQ(QFile::permissions(path),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("pgpass")});
}

// libpq takes the first line that matches: the new line goes before every wildcard line that would take
// the connection, and only those.
TEST_F(ServerPasswordFileTest, NewLineComesBeforeWildcardLinesThatWouldTakeTheConnection) {
    const struct {
        const char* what;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"any connection", "*:*:*:*:all\n", shopLine + "new\n*:*:*:*:all\n"},
        {"any database of the role", "a:1:b:c:d\n10.0.0.5:*:*:shop:role\n",
         "a:1:b:c:d\n" + shopLine + "new\n10.0.0.5:*:*:shop:role\n"},
        {"another host", "other:*:*:*:x\n", "other:*:*:*:x\n" + shopLine + "new\n"},
        {"an escaped star", "\\*:*:*:*:x\n", "\\*:*:*:*:x\n" + shopLine + "new\n"},
        {"a comment", "#*:*:*:*:x\n", "#*:*:*:*:x\n" + shopLine + "new\n"},
        {"the old line after a wildcard", "*:*:*:*:all\n" + shopLine + "old\n",
         shopLine + "new\n*:*:*:*:all\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        write(path, test.before);

        storeServerPassword(shop, QStringLiteral("new"));

        EXPECT_EQ(contentOf(path), test.after);
    }
}

// A link may point to a file shared with others, or to one its owner keeps elsewhere on purpose: it is
// refused, and neither it nor its target changes.
TEST_F(ServerPasswordFileTest, LinkIsRefusedAndItsTargetUntouched) {
    const QString target = folder.filePath(QStringLiteral("shared"));
    write(target, "other:5432:db:role:secret\n");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QFile::Permissions permissions = QFile::permissions(target);
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_THROW(storeServerPassword(shop, QStringLiteral("new")), DatabaseError);

    EXPECT_EQ(contentOf(target), QByteArray("other:5432:db:role:secret\n"));
    EXPECT_EQ(QFile::permissions(target), permissions);
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
}

// Writers storing at the same time take turns: no line is lost.
TEST_F(ServerPasswordFileTest, WritersAtTheSameTimeLoseNoLine) {
    constexpr int writers = 8;
    constexpr int storesEach = 10;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([writer] {
            for (int store = 0; store < storesEach; ++store)
                storeServerPassword(QStringLiteral("postgresql://role%1@host/db%2").arg(writer).arg(store),
                                    QStringLiteral("password"));
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(contentOf(path).count('\n'), writers * storesEach);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("pgpass")});
}

// libpq looks a socket connection up as "localhost" only when it uses the default socket folder, and a
// connection by address alone under that address.
TEST_F(ServerPasswordFileTest, LineNamesTheHostAsLibpqLooksItUp) {
    const struct {
        const char* uri;
        QByteArray line;
    } cases[] = {
        {"postgresql:///archive?user=shop", "localhost:5432:archive:shop:new\n"},
        {"postgresql:///archive?user=shop&host=/var/run/postgresql", "localhost:5432:archive:shop:new\n"},
        {"postgresql:///archive?user=shop&host=/tmp/cluster", "/tmp/cluster:5432:archive:shop:new\n"},
        {"postgresql:///archive?user=shop&hostaddr=10.0.0.6&port=6543", "10.0.0.6:6543:archive:shop:new\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.uri);
        QFile::remove(path);

        storeServerPassword(QString::fromUtf8(test.uri), QStringLiteral("new"));

        EXPECT_EQ(contentOf(path), test.line);
    }
}

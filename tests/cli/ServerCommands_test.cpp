#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "database/ArchiveFile.h"
#include "database/ServerConnection.h"
#include "database/Statement.h"
#include "session/SystemSettings.h"
#include "support/Cli.h"
#include "support/ServerArchive.h"
#include "support/TempArchive.h"

namespace {

// The test cluster's password for its role over TCP: the last field of the line in its password file.
QString clusterPassword() {
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed().section(u':', 4);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The tool run from a folder of its own, so that the settings it writes are the test's; its password
// file is passwords, which starts empty.
class ToolFolder {
public:
    ToolFolder() { QFile::copy(builtTool(), tool()); }

    CliRun run(const QStringList& args, const QString& standardInput = QString()) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), passwords());
        process.setProcessEnvironment(environment);
        process.start(tool(), args);
        process.write(standardInput.toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString tool() const { return folder.path() + QStringLiteral("/morvalen-cli"); }
    QString passwords() const { return folder.path() + QStringLiteral("/passwords"); }
    QString programFolder() const { return folder.path() + QLatin1Char('/'); }

    QTemporaryDir folder;
};

}  // namespace

// The role's password goes to the password file of the user, readable by them alone; the settings
// name the server and its URI only, and the next connection finds the password by itself.
TEST(AddServerCommand, StoresThePasswordApartAndTheServerByName) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    createArchive(server.uri(), TempProgramFolder::databasePassword());
    const ToolFolder tool;
    const QString name = QStringLiteral("آتلیه");

    CliRun run = tool.run({QStringLiteral("add-server"), name, server.tcpUri()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("--password-stdin"))) << run.errors.toStdString();
    EXPECT_TRUE(SystemSettings::load(tool.programFolder()).servers.isEmpty());

    run = tool.run({QStringLiteral("add-server"), name, server.tcpUri(), QStringLiteral("--password-stdin")},
                   QStringLiteral("wrong\n"));
    EXPECT_EQ(run.status, 1) << run.output.toStdString();
    EXPECT_TRUE(SystemSettings::load(tool.programFolder()).servers.isEmpty());
    EXPECT_FALSE(QFile::exists(tool.passwords()));

    run = tool.run({QStringLiteral("add-server"), name, server.tcpUri(), QStringLiteral("--password-stdin")},
                   clusterPassword() + u'\n');
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QList<NamedServer> servers = SystemSettings::load(tool.programFolder()).servers;
    ASSERT_EQ(servers.size(), 1);
    EXPECT_EQ(servers[0].name, name);
    EXPECT_EQ(servers[0].uri, server.tcpUri());
    QFile settings(tool.programFolder() + SystemSettings::fileName());
    settings.open(QIODevice::ReadOnly);
    EXPECT_FALSE(settings.readAll().contains(clusterPassword().toUtf8()));
    EXPECT_EQ(QFile::permissions(tool.passwords()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    run = tool.run({QStringLiteral("check"), server.tcpUri()});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
}

// A database with nothing in it is accepted with a word on how to make the archive; one that holds
// something else is refused.
TEST(AddServerCommand, NamesWhatTheDatabaseHolds) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive empty;
    const ToolFolder tool;
    CliRun run = tool.run({QStringLiteral("add-server"), QStringLiteral("new"), empty.uri()});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("morvalen-cli create"))) << run.output.toStdString();

    const ServerArchive other;
    {
        ServerConnection connection(other.uri());
        Statement(connection, QStringLiteral("create table stock (id integer)")).step();
    }
    run = tool.run({QStringLiteral("add-server"), QStringLiteral("other"), other.uri()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("no archive of ours"))) << run.errors.toStdString();

    run = tool.run({QStringLiteral("add-server"), QStringLiteral("bad"),
                    QStringLiteral("postgresql://x:secret@127.0.0.1/archive")});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.errors.contains(QStringLiteral("secret")));
    EXPECT_EQ(SystemSettings::load(tool.programFolder()).servers.size(), 1);
}

// An operator whose settings already name the server stores the role's password in their own password
// file, once the server takes it, and never touches the settings.
TEST(ServerPasswordCommand, StoresTheOperatorsPasswordOnceTheServerTakesIt) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    createArchive(server.uri(), TempProgramFolder::databasePassword());
    const ToolFolder tool;
    const QString name = QStringLiteral("آتلیه");
    SystemSettings::addServer(tool.programFolder(), {name, server.tcpUri()});
    const QByteArray settings = contentOf(tool.programFolder() + SystemSettings::fileName());
    const QString command = QStringLiteral("server-password");
    const QString passwordStdin = QStringLiteral("--password-stdin");

    // An unknown name is refused with the names there are; so are a wrong and an empty password.
    const struct {
        const char* what;
        QString name;
        QString input;
        QStringList mentioned;
    } refusals[] = {
        {"unknown name", QStringLiteral("studio"), clusterPassword(), {QStringLiteral("studio"), name}},
        {"wrong password", name, QStringLiteral("wrong"), {QStringLiteral("password authentication failed")}},
        {"empty password", name, QString(), {QStringLiteral("empty")}},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const CliRun run = tool.run({command, refusal.name, passwordStdin}, refusal.input + u'\n');
        EXPECT_EQ(run.status, 1);
        for (const QString& mentioned : refusal.mentioned)
            EXPECT_TRUE(run.errors.contains(mentioned)) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(tool.passwords()));
    }

    CliRun run = tool.run({command, name, passwordStdin}, clusterPassword() + u'\n');
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QByteArray stored = contentOf(tool.passwords());
    EXPECT_TRUE(stored.trimmed().endsWith(':' + clusterPassword().toUtf8())) << stored.toStdString();
    EXPECT_EQ(QFile::permissions(tool.passwords()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(tool.run({QStringLiteral("check"), server.tcpUri()}).status, 0);

    run = tool.run({command, name, passwordStdin}, QStringLiteral("wrong\n"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(contentOf(tool.passwords()), stored);
    EXPECT_EQ(contentOf(tool.programFolder() + SystemSettings::fileName()), settings);
}

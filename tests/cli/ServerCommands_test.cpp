#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/ServerConnection.h"
#include "database/Statement.h"
#include "session/SystemSettings.h"
#include "support/Cli.h"
#include "support/Customers.h"
#include "support/ServerArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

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

// The tool run from a folder of its own, in that folder, so that the settings it writes are the test's;
// its password file is passwords, which starts empty.
class ToolFolder {
public:
    ToolFolder() { QFile::copy(builtTool(), tool()); }

    CliRun run(const QStringList& args, const QString& standardInput = QString()) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), passwords());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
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

// A URI that carries the role's password works, but no line the tool prints shows the password.
TEST(ServerArchiveUri, PasswordItCarriesIsNeverPrinted) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    QUrl withPassword(server.tcpUri());
    withPassword.setPassword(clusterPassword());
    const QString uri = withPassword.toString(QUrl::FullyEncoded);
    const ToolFolder tool;
    const struct {
        QStringList args;
        QString input;
        int status;
    } runs[] = {
        {{QStringLiteral("create"), uri}, {}, 0},
        {{QStringLiteral("set-password"), uri, QStringLiteral("--password-stdin")},
         QStringLiteral("new\n"),
         0},
        {{QStringLiteral("check"), uri}, {}, 0},
        {{QStringLiteral("create"), uri}, {}, 1},
    };
    for (const auto& run : runs) {
        const CliRun done = tool.run(run.args, run.input);
        EXPECT_EQ(done.status, run.status) << done.errors.toStdString();
        EXPECT_FALSE((done.output + done.errors).contains(clusterPassword()))
            << (done.output + done.errors).toStdString();
    }
}

// Whatever form a password takes in a URI, even one that libpq reads otherwise, no message of the tool
// quotes a piece of it.
TEST(ServerArchiveUri, NoMessageQuotesAPieceOfThePasswordItCarries) {
    const ToolFolder tool;
    const QString uris[] = {
        QStringLiteral("postgresql://u:s3cr3t@127.0.0.1:1/db"),
        QStringLiteral("postgresql://u:s3c%zzr3t@127.0.0.1:1/db"),
        QStringLiteral("postgresql://u:s3c@r3t@127.0.0.1:1/db"),
        QStringLiteral("postgresql://u:s3c/r3t@127.0.0.1:1/db"),
        QStringLiteral("postgresql://u@127.0.0.1:1/db?password=s3c%zzr3t"),
        QStringLiteral("postgresql://u@127.0.0.1:1/db?%70assword=s3cr3t&x=%zz"),
    };
    for (const QString& uri : uris) {
        for (const QStringList& args :
             {QStringList{QStringLiteral("create"), uri}, QStringList{QStringLiteral("check"), uri},
              QStringList{QStringLiteral("set-password"), uri, QStringLiteral("--password-stdin")},
              QStringList{QStringLiteral("add-server"), QStringLiteral("a"), uri}}) {
            const CliRun run = tool.run(args, QStringLiteral("new\n"));
            const QString printed = run.output + run.errors;
            EXPECT_EQ(run.status, 1) << printed.toStdString();
            EXPECT_FALSE(printed.contains(QStringLiteral("s3c")) || printed.contains(QStringLiteral("r3t")))
                << printed.toStdString();
        }
    }
}

// The name under which add-server put a server archive in the settings stands for its URI wherever the
// tool takes an archive; a name that is also a file's is refused rather than guessed.
TEST(ServerArchiveNames, StandForTheirArchiveInEveryCommand) {
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    const ToolFolder tool;
    const QString name = QStringLiteral("Shop");
    SystemSettings::addServer(tool.programFolder(), {name, server.uri()});
    const QString photo = tool.folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(photo));
    const QString backup = tool.folder.filePath(QStringLiteral("shop.Zip"));
    const QString copy = tool.folder.filePath(QStringLiteral("copy.mdb"));
    const QString exported = tool.folder.filePath(QStringLiteral("exported"));

    ASSERT_EQ(tool.run({QStringLiteral("create"), name}).status, 0);
    {
        DatabaseConnection connection;
        connection.ConnectionString =
            buildConnectionText(server.uri(), TempProgramFolder::databasePassword());
        connection.Open();
        addCustomer(connection, QStringLiteral("نام"), QStringLiteral("فاميل"), {}, {});
    }
    const struct {
        QStringList args;
        QString input;
    } runs[] = {
        {{QStringLiteral("add-picture"), name, QStringLiteral("1"), photo, QStringLiteral("x")}, {}},
        {{QStringLiteral("previews"), name}, {}},
        {{QStringLiteral("export-pictures"), name, exported}, {}},
        {{QStringLiteral("check"), name}, {}},
        {{QStringLiteral("backup"), name, backup}, {}},
        {{QStringLiteral("restore"), backup, name}, {}},
        {{QStringLiteral("copy"), name, copy}, {}},
        {{QStringLiteral("set-password"), name, QStringLiteral("--password-stdin")}, QStringLiteral("new\n")},
    };
    for (const auto& run : runs) {
        const CliRun done = tool.run(run.args, run.input);
        EXPECT_EQ(done.status, 0) << run.args.join(u' ').toStdString() << ": " << done.errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(tool.folder.filePath(name)));
    DatabaseConnection copied;
    copied.ConnectionString = buildConnectionText(copy, TempProgramFolder::databasePassword());
    copied.Open();
    Statement names(copied, QStringLiteral("select name from Customer"));
    ASSERT_TRUE(names.step());
    EXPECT_EQ(names.value(0).toString(), QStringLiteral("نام"));
    EXPECT_EQ(QDir(exported + QStringLiteral("/1")).entryList(QDir::Files).size(), 1);

    writeFile(tool.folder.filePath(name), "a file of that name");
    for (const QStringList& args :
         {QStringList{QStringLiteral("check"), name}, QStringList{QStringLiteral("restore"), backup, name}}) {
        const CliRun done = tool.run(args);
        EXPECT_EQ(done.status, 1);
        EXPECT_TRUE(done.errors.contains(QStringLiteral("names both a server archive and a file")))
            << done.errors.toStdString();
    }
    EXPECT_EQ(fileBytes(tool.folder.filePath(name)), QByteArray("a file of that name"));
}

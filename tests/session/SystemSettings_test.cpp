#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "session/SystemSettings.h"
#include "update/PackageSignature.h"

using namespace morvalen;

TEST(SystemSettings, MissingFileMeansTheDefaults) {
    QTemporaryDir folder;
    const SystemSettings settings = SystemSettings::load(folder.path() + QLatin1Char('/'));
    EXPECT_EQ(settings.databasePassword, QStringLiteral("Qw7#kLm9!pZx2$Rt5^Yb"));
    EXPECT_EQ(settings.databasePassword.size(), 20);
    EXPECT_FALSE(settings.namedScrambleOffset.has_value());
    EXPECT_EQ(settings.scrambleOffset(), 21);
    EXPECT_TRUE(settings.update.publicKey.isEmpty());
    EXPECT_GT(settings.update.connectTimeoutMs, 0);
    EXPECT_EQ(settings.pageSize, QPageSize::A4);
}

TEST(SystemSettings, FileOverridesWhatItNames) {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    UpdateSecretKey key;
    generateUpdateKeyPair(key);
    {
        QSettings file(programFolder + SystemSettings::fileName(), QSettings::IniFormat);
        file.setValue("database/password", "a;b#c=d\"e f");
        file.setValue("login/scramble_offset", 7);
        file.setValue("update/server", "http://127.0.0.1:8080");
        file.setValue("update/public_key", publicKeyText(publicKeyOf(key)));
        file.setValue("update/connect_timeout_ms", 1500);
        file.setValue("print/page_size", "letter");
    }
    const SystemSettings settings = SystemSettings::load(programFolder);
    EXPECT_EQ(settings.databasePassword, QStringLiteral("a;b#c=d\"e f"));
    EXPECT_EQ(settings.scrambleOffset(), 7);
    EXPECT_EQ(settings.update.server, QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(settings.update.publicKey, publicKeyOf(key));
    EXPECT_EQ(settings.update.connectTimeoutMs, 1500);
    EXPECT_EQ(settings.pageSize, QPageSize::Letter);

    QSettings(programFolder + SystemSettings::fileName(), QSettings::IniFormat)
        .setValue("update/public_key", "not a key");
    QSettings(programFolder + SystemSettings::fileName(), QSettings::IniFormat)
        .setValue("print/page_size", "B5");
    const SystemSettings unknown = SystemSettings::load(programFolder);
    EXPECT_TRUE(unknown.update.publicKey.isEmpty());
    EXPECT_EQ(unknown.pageSize, QPageSize::A4);
}

TEST(SystemSettings, LinesThatWouldBeMisreadAreRefusedAndQuotedValuesReadWhole) {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    struct Case {
        const char* file;
        const char* refusal;  // what the reason names; nullptr: read
    };
    const Case cases[] = {
        {"[database]\npassword=Qw7#kLm9,pZx2$Rt5^Yb\n", "password"},
        {"[database]\npassword = Qw7#kLm9;pZx2$Rt5^Yb\n", "password"},
        {"[about]\ncredit=one, two\n", "credit"},
        {"; a comment, with a comma; and a semicolon\n[database]\npassword=\"Qw7#k,m9;pZx2\\\"Rt5^Yb\"\n",
         nullptr},
        // An escaped quote outside quotes opens none.
        {"[database]\npassword=Qw7\\\"k,m9\n", "password"},
        // A line that runs on takes the next line in: a value split there, or the next key lost.
        {"[database]\npassword=Qw7#kLm9\\\n,pZx2$Rt5^Yb\n", "line 2"},
        {"[database]\npassword=\"Qw7#kLm9\n,pZx2$Rt5^Yb\"\n", "line 2"},
        {"# the password: \\\n[database]\npassword=\"Qw7#k,m9;pZx2\\\"Rt5^Yb\"\n", "line 1"},
    };
    for (const Case& c : cases) {
        QFile file(programFolder + SystemSettings::fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        if (!c.refusal) {
            EXPECT_EQ(SystemSettings::load(programFolder).databasePassword,
                      QStringLiteral("Qw7#k,m9;pZx2\"Rt5^Yb"));
            continue;
        }
        try {
            SystemSettings::load(programFolder);
            ADD_FAILURE() << c.file;
        } catch (const SettingsRefused& refused) {
            EXPECT_TRUE(QString::fromUtf8(refused.what()).contains(QLatin1String(c.refusal)))
                << refused.what();
        }
    }
}

// Server archives are offered by name; the role's password never sits in the settings in the clear.
TEST(SystemSettings, ServersAreAddedByNameAndNeverHoldAPassword) {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    const NamedServer studio{QStringLiteral("آتلیه"), QStringLiteral("postgresql://shop@10.0.0.5/archive")};
    const NamedServer desk{QStringLiteral("پذیرش"), QStringLiteral("postgresql:///archive?host=/run/pg")};
    SystemSettings::addServer(programFolder, studio);
    SystemSettings::addServer(programFolder, desk);
    SystemSettings::addServer(programFolder,
                              {studio.name, QStringLiteral("postgresql://shop@10.0.0.6/archive")});
    const QList<NamedServer> servers = SystemSettings::load(programFolder).servers;
    ASSERT_EQ(servers.size(), 2);
    EXPECT_EQ(servers[0].name, studio.name);
    EXPECT_EQ(servers[0].uri, QStringLiteral("postgresql://shop@10.0.0.6/archive"));
    EXPECT_EQ(servers[1].name, desk.name);
    EXPECT_EQ(servers[1].uri, desk.uri);

    const NamedServer refused[] = {
        {QStringLiteral("a"), QStringLiteral("postgresql://shop:secret@10.0.0.5/archive")},
        {QStringLiteral("a"), QStringLiteral("postgresql://10.0.0.5/archive?password=secret")},
        {QStringLiteral("a"), QStringLiteral("/srv/archive.mdb")},
        {QStringLiteral(" "), desk.uri},
    };
    for (const NamedServer& server : refused) {
        EXPECT_THROW(SystemSettings::addServer(programFolder, server), SettingsRefused)
            << server.uri.toStdString();
        QTemporaryDir edited;
        QFile file(edited.path() + QLatin1Char('/') + SystemSettings::fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[servers]\nsize=1\n1\\name=%1\n1\\uri=%2\n")
                       .arg(server.name, server.uri)
                       .toUtf8());
        file.close();
        EXPECT_THROW(SystemSettings::load(edited.path() + QLatin1Char('/')), SettingsRefused)
            << server.uri.toStdString();
    }
    EXPECT_EQ(SystemSettings::load(programFolder).servers.size(), 2);
}

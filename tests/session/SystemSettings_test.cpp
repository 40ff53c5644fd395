#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "session/SystemSettings.h"
#include "update/PackageSignature.h"

TEST(SystemSettings, MissingFileMeansTheDefaults) {
    QTemporaryDir folder;
    const SystemSettings settings = SystemSettings::load(folder.path() + QLatin1Char('/'));
    EXPECT_EQ(settings.databasePassword, QStringLiteral("Qw7#kLm9!pZx2$Rt5^Yb"));
    EXPECT_EQ(settings.databasePassword.size(), 20);
    EXPECT_FALSE(settings.namedScrambleOffset.has_value());
    EXPECT_EQ(settings.scrambleOffset(), 21);
    EXPECT_TRUE(settings.update.publicKey.isEmpty());
    EXPECT_GT(settings.update.connectTimeoutMs, 0);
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
    }
    const SystemSettings settings = SystemSettings::load(programFolder);
    EXPECT_EQ(settings.databasePassword, QStringLiteral("a;b#c=d\"e f"));
    EXPECT_EQ(settings.scrambleOffset(), 7);
    EXPECT_EQ(settings.update.server, QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(settings.update.publicKey, publicKeyOf(key));
    EXPECT_EQ(settings.update.connectTimeoutMs, 1500);

    QSettings(programFolder + SystemSettings::fileName(), QSettings::IniFormat)
        .setValue("update/public_key", "not a key");
    EXPECT_TRUE(SystemSettings::load(programFolder).update.publicKey.isEmpty());
}

TEST(SystemSettings, ValuesThatWouldBeSplitAreRefusedAndQuotedOnesReadWhole) {
    QTemporaryDir folder;
    const QString programFolder = folder.path() + QLatin1Char('/');
    struct Case {
        const char* file;
        const char* refusedKey;  // nullptr: read
    };
    const Case cases[] = {
        {"[database]\npassword=Qw7#kLm9,pZx2$Rt5^Yb\n", "password"},
        {"[database]\npassword = Qw7#kLm9;pZx2$Rt5^Yb\n", "password"},
        {"[about]\ncredit=one, two\n", "credit"},
        {"; a comment, with a comma; and a semicolon\n[database]\npassword=\"Qw7#k,m9;pZx2\\\"Rt5^Yb\"\n",
         nullptr},
    };
    for (const Case& c : cases) {
        QFile file(programFolder + SystemSettings::fileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        if (!c.refusedKey) {
            EXPECT_EQ(SystemSettings::load(programFolder).databasePassword,
                      QStringLiteral("Qw7#k,m9;pZx2\"Rt5^Yb"));
            continue;
        }
        try {
            SystemSettings::load(programFolder);
            ADD_FAILURE() << c.file;
        } catch (const SettingsRefused& refused) {
            EXPECT_TRUE(QString::fromUtf8(refused.what()).contains(QLatin1String(c.refusedKey)))
                << refused.what();
        }
    }
}

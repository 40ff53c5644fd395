#include "session/Installation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "session/SystemSettings.h"
#include "support/InstalledLayout.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

const QString systemPassword = QStringLiteral("Sy5tem#Settings!Pass");

void writeSettings(const QString& folder, const QString& databasePassword) {
    QSettings(folder + SystemSettings::fileName(), QSettings::IniFormat)
        .setValue("database/password", databasePassword);
}

// A program folder with its own settings beside it, a system settings folder with others, and a
// user's data folder that is not the real one.
class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeSettings(programFolder(), QStringLiteral("Folder#Settings!Pass"));
        writeSettings(systemFolder(), systemPassword);
    }

    QString programFolder() const { return program.path() + u'/'; }
    QString systemFolder() const { return system.path() + u'/'; }

    QTemporaryDir program;
    QTemporaryDir system;
    TempUserData userData;
};

TEST_F(InstallationTest, DataLivesInTheProgramFolderOnlyWhenTheUserMayWriteThere) {
    const Installation copied = findInstallation(programFolder(), systemFolder());
    EXPECT_FALSE(copied.isPackage());
    EXPECT_EQ(copied.dataFolder, programFolder());
    EXPECT_EQ(copied.settingsFolder, programFolder());
    EXPECT_EQ(SystemSettings::load(copied.settingsFolder).databasePassword, u"Folder#Settings!Pass"_qs);

    // Root may write in both, yet neither is meant to be written.
    const ReadOnlyFolder readOnly(program.path());
    for (const QString& installed : {programFolder(), u"/usr/bin/"_qs}) {
        SCOPED_TRACE(installed.toStdString());
        const Installation package = findInstallation(installed, systemFolder());
        EXPECT_TRUE(package.isPackage());
        EXPECT_EQ(package.programFolder, installed);
        EXPECT_EQ(package.dataFolder, userData.dataFolder());
        EXPECT_EQ(package.settingsFolder, systemFolder());
        EXPECT_EQ(SystemSettings::load(package.settingsFolder).databasePassword, systemPassword);
    }
}

TEST_F(InstallationTest, FirstStartOfAPackageMakesAnEmptyArchiveInTheDataFolderAndKeepsItAfterwards) {
    const QString archive = userData.dataFolder() + u"DataBase/database.mdb"_qs;
    const ReadOnlyFolder readOnly(program.path());
    const Installation package = findInstallation(programFolder(), systemFolder());

    prepareDataFolder(package, systemPassword);
    EXPECT_NO_THROW(checkArchiveOfOurs(archive, systemPassword, [] {}));
    const QByteArray made = fileBytes(archive);
    prepareDataFolder(package, systemPassword);
    EXPECT_EQ(fileBytes(archive), made);

    // A folder installation is left as it is: its archive is the administrator's to make.
    QTemporaryDir copied;
    prepareDataFolder(findInstallation(copied.path() + u'/', systemFolder()), systemPassword);
    EXPECT_TRUE(QDir(copied.path()).isEmpty());
}

// Where the data folder cannot be made (here a file has its name), the first start fails naming the
// archive it could not make there, and leaves the file as it was.
TEST_F(InstallationTest, ADataFolderThatCannotBeMadeFailsTheFirstStartWithItsPath) {
    const QString blocking = userData.dataFolder().chopped(1);
    writeFile(blocking, "not a folder");
    const ReadOnlyFolder readOnly(program.path());
    const Installation package = findInstallation(programFolder(), systemFolder());

    try {
        prepareDataFolder(package, systemPassword);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(package.dataFolder)) << e.what();
    }
    EXPECT_EQ(fileBytes(blocking), "not a folder");
}

}  // namespace

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <optional>

#include "backup/BackupTestSupport.h"
#include "backup/UnitRestore.h"
#include "customers/UnitMain.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "session/UnitLogin.h"
#include "support/InstalledLayout.h"
#include "support/LocalHttpServer.h"
#include "support/TestDebianPackage.h"
#include "support/TestProgram.h"
#include "ui/ClickableLabel.h"
#include "ui/ErrorHandler.h"
#include "update/PackageSignature.h"
#include "update/UnitAB.h"
#include "update/UpdateTexts.h"

using namespace morvalen;

namespace {

const QString systemPassword = QStringLiteral("Sy5tem#Settings!Pass");

// A run started from a program folder that nobody may write in, as a package installs it: it holds
// no archive; the system's settings name their own database password.
class InstalledRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(run.folder.Path_DB()).removeRecursively());
        settings().setValue("database/password", systemPassword);
    }

    void install() { readOnly.emplace(run.folder.path()); }

    QSettings settings() {
        return QSettings(run.systemSettings.filePath(SystemSettings::fileName()), QSettings::IniFormat);
    }
    QString inData(const QString& name) const { return userData.dataFolder() + name; }

    TempUserData userData;
    TestProgram run;
    std::optional<ReadOnlyFolder> readOnly;
};

TEST_F(InstalledRun, LogsInOnTheArchiveItMadeInTheDataFolder) {
    install();
    run.logIn();

    EXPECT_TRUE(run.program->FormMain->isVisible());
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(run.program->session.Path_DB, inData(u"DataBase/"_qs));
    EXPECT_NO_THROW(checkArchiveOfOurs(inData(u"DataBase/database.mdb"_qs), systemPassword, [] {}));
    EXPECT_FALSE(QFileInfo::exists(run.folder.Path_DB()));
}

// Start-up goes on without its data folder; the login then finds no archive and ends the run without
// a word, as it does for any local archive that is missing.
TEST_F(InstalledRun, StartsWhenTheDataFolderCannotBeMade) {
    writeFile(userData.dataFolder().chopped(1), "not a folder");
    install();
    run.start();
    EXPECT_TRUE(run.program->FormLogin->isVisible());

    run.logIn();
    EXPECT_TRUE(run.program->ended());
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

TEST_F(InstalledRun, BacksUpIntoTheDataFolder) {
    const QString stick = run.volumes.add(QStringLiteral("stick"), TempVolumes::Kind::Removable);
    install();
    run.logIn();
    TFormRestore& form = *run.program->FormRestore;
    form.show();

    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);

    EXPECT_EQ(run.dialogs.shown, (QStringList{kAskBackup, kBackedUp}));
    const QByteArray backup = fileBytes(stick + u"/Backup_Morvalen.Zip"_qs);
    EXPECT_FALSE(backup.isEmpty());
    EXPECT_EQ(fileBytes(inData(u"BackUp/Backup_Morvalen.Zip"_qs)), backup);
    EXPECT_FALSE(QFileInfo::exists(run.folder.path() + u"BackUp"_qs));
}

TEST_F(InstalledRun, ErrorsAreShownForTheMarkerInTheDataFolderOnly) {
    writeFile(run.folder.path() + u"quenbrook.txt"_qs, "");
    install();
    run.start();
    ErrorHandler::handle("an error that escaped");
    EXPECT_TRUE(run.dialogs.shown.isEmpty());

    run.program.reset();
    writeFile(inData(u"quenbrook.txt"_qs), "");
    run.start();
    ErrorHandler::handle("an error that escaped");
    EXPECT_EQ(run.dialogs.shown, QStringList{u"an error that escaped"_qs});
}

TEST_F(InstalledRun, UpdateHandsTheSignedDebianPackageToTheInstaller) {
    UpdateSecretKey secretKey;
    LocalHttpServer server;
    settings().setValue("update/server", server.url().toString());
    settings().setValue("update/public_key", publicKeyText(generateUpdateKeyPair(secretKey)));
    const QByteArray package = makeDebianPackage(u"1400.09.01"_qs);
    server.serve(u"/update/morvalen.txt"_qs, "1400.09.01");
    server.serve(u"/update/morvalen_amd64.deb"_qs, package);
    server.serve(u"/update/morvalen_amd64.deb.sig"_qs, signPackage(package, secretKey));
    install();
    run.start();
    TFormAB& form = *run.program->FormAB;

    run.dialogs.answerNext(true);
    QTimer::singleShot(0, &form, [&form] {
        QTest::mouseClick(form.Label7, Qt::LeftButton);
        // An update that did not end the program leaves the window open.
        if (form.isVisible())
            form.reject();
    });
    form.showModal();

    EXPECT_EQ(run.dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::runAgainMessage}));
    EXPECT_EQ(run.installedPackages, QStringList{inData(u"Update/morvalen_amd64.deb"_qs)});
    EXPECT_EQ(fileBytes(inData(u"Update/morvalen_amd64.deb"_qs)), package);
    EXPECT_TRUE(run.startedScripts.isEmpty());
    EXPECT_TRUE(run.program->ended());
}

}  // namespace

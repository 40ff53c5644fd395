/*
 * Drives the About window of a whole test program with real mouse clicks and checks its texts, its
 * web link and the zip form of the online update. The fixture writes the settings file, fills a
 * local server with a signed newer release, starts the program and shows the window. Each test
 * then changes what the server offers or how the question is answered, and looks at the dialogs,
 * the title, the progress bar, the files and the scripts that were started. The last test uses no
 * window and checks the message about an unfinished update.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "support/LocalHttpServer.h"
#include "support/TestProgram.h"
#include "support/TestZip.h"
#include "ui/ClickableLabel.h"
#include "update/PackageSignature.h"
#include "update/UnitAB.h"
#include "update/UpdateScript.h"
#include "update/UpdateTexts.h"

using namespace morvalen;

namespace {

const QString versionPath = u"/update/morvalen.txt"_qs;
const QString packagePath = u"/update/Morvalen.zip"_qs;
const QString signaturePath = u"/update/Morvalen.zip.sig"_qs;
const QUrl makerPage(u"https://maker.example/about"_qs);
const QString creditLine = QStringLiteral("طراحی: استودیو نمونه");
const QString supportLine = QStringLiteral("پشتیبانی: help@studio.example");

// Counts the times a widget appears on the screen.
class ShowCounter : public QObject {
public:
    // Returning false passes the event on, so the watched widget still shows itself as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
    int shown = 0;
};

// A program whose settings name an update server on 127.0.0.1 offering a newer release signed with
// the test's own key, and the maker's page; its About window is on the screen.
class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray publicKey = generateUpdateKeyPair(secretKey);
        {
            // The inner block ends the life of settings, which writes the file to disk. The
            // program reads it in run.start(), so this has to be finished by then.
            QSettings settings(run.folder.path() + SystemSettings::fileName(), QSettings::IniFormat);
            settings.setValue("update/server", server.url().toString());
            settings.setValue("update/public_key", publicKeyText(publicKey));
            settings.setValue("about/web_address", makerPage.toString());
            settings.setValue("about/credit", creditLine);
            settings.setValue("about/support", supportLine);
        }
        server.serve(versionPath, "1400.09.01");
        package =
            makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program", ZipEntry::Kind::File, 0755}});
        server.serve(packagePath, package);
        server.serve(signaturePath, signPackage(package, secretKey));
        run.start();
        // The form exists only after run.start(). The counter goes on before any click, so no
        // appearance of the bar during an update is missed.
        form().downloadBar->installEventFilter(&barShows);
        form().show();
    }

    TFormAB& form() { return *run.program->FormAB; }
    // Tests look at the results right after the click without waiting, so they rely on the whole
    // update running inside it.
    void clickUpdateLink() { QTest::mouseClick(form().Label7, Qt::LeftButton); }
    QString inProgram(const QString& name) const { return run.folder.path() + name; }

    LocalHttpServer server;
    UpdateSecretKey secretKey;
    QByteArray package;
    // Declared before run and so destroyed after it: the progress bar is gone before the counter
    // that watches it.
    ShowCounter barShows;
    TestProgram run;
};

TEST_F(AboutWindow, ShowsTheProductItsVersionAndTheMakersLines) {
    EXPECT_EQ(form().windowTitle(), QStringLiteral("نرم افزار مورالن"));
    EXPECT_EQ(form().size(), QSize(762, 339));
    EXPECT_EQ(form().layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(form().windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form().Label2->text(), QStringLiteral("نرم افزار مورالن"));
    EXPECT_EQ(form().Label2->font().pixelSize(), 32);
    EXPECT_EQ(form().Label1->text(), QStringLiteral("نسخه:1400.08.06"));
    EXPECT_EQ(form().Label7->text(), QStringLiteral("آپدیت نرم افزار مورالن"));
    EXPECT_EQ(form().Label7->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form().Label3->text(), creditLine);
    EXPECT_EQ(form().Label4->text(), supportLine);
    EXPECT_FALSE(form().Image1->pixmap().isNull());
    // Each control must sit in the group box and be at least as wide as its size hint, so that its
    // text or picture is not cut off.
    for (QWidget* control : {static_cast<QWidget*>(form().Label2), static_cast<QWidget*>(form().Label1),
                             static_cast<QWidget*>(form().Label7), static_cast<QWidget*>(form().Image1),
                             static_cast<QWidget*>(form().Label3), static_cast<QWidget*>(form().Label4)}) {
        EXPECT_EQ(control->parentWidget(), form().GroupBox1) << control->objectName().toStdString();
        EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(form().downloadBar->isHidden());
}

TEST_F(AboutWindow, LogoOpensTheMakersWebPage) {
    QTest::mouseClick(form().Image1, Qt::LeftButton);

    EXPECT_EQ(run.openedWebAddresses, QList<QUrl>{makerPage});
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

TEST_F(AboutWindow, EqualVersionDoesNothingVisible) {
    server.serve(versionPath, "1400.08.06");

    clickUpdateLink();

    // An equal version ends the update after this one request. Neither the package nor its
    // signature is fetched.
    EXPECT_EQ(server.requested, QStringList{versionPath});
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(form().windowTitle(), UpdateTexts::aboutTitle);
    EXPECT_EQ(barShows.shown, 0);
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"Update"_qs)));
}

TEST_F(AboutWindow, OtherVersionAsksAndNoLeavesAnEmptyUpdateFolder) {
    run.dialogs.answerNext(false);

    clickUpdateLink();

    EXPECT_EQ(run.dialogs.shown, QStringList{UpdateTexts::updateQuestion});
    EXPECT_EQ(run.dialogs.icons, std::deque<DialogIcon>{DialogIcon::Warning});
    // Hidden entries are counted too, so a temporary file with a leading dot would not go
    // unnoticed. The folder itself is made even though the answer is No.
    EXPECT_TRUE(
        QDir(inProgram(u"Update"_qs)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo(inProgram(u"Update"_qs)).isDir());
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"Morvalen.zip"_qs)));
    EXPECT_EQ(form().windowTitle(), UpdateTexts::aboutTitle);
    EXPECT_EQ(barShows.shown, 0);
    EXPECT_TRUE(run.startedScripts.isEmpty());
}

TEST_F(AboutWindow, GoodUpdateHandsOverToTheScriptAndEndsTheProgram) {
    // SetUp() has already shown the window without blocking. It is hidden so that showModal() can
    // show it again with its own event loop.
    form().hide();
    run.dialogs.answerNext(true);
    // showModal() doesn't return until the window closes, so the click is queued beforehand and
    // runs inside its loop. The update then ends the program, which closes the window and lets the
    // test go on.
    QTimer::singleShot(0, &form(), [this] { clickUpdateLink(); });

    form().showModal();

    EXPECT_EQ(run.dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::runAgainMessage}));
    const QString script = inProgram(updateScriptFileName());
    EXPECT_EQ(run.startedScripts, QStringList{script});
    // The script names the program's folder by its absolute path, so it does not depend on the
    // folder it is started from.
    EXPECT_EQ(fileBytes(script), updateScriptText(QDir(run.folder.path()).absolutePath()));
    EXPECT_EQ(fileBytes(inProgram(u"Update/morvalen"_qs)), "new program");
    EXPECT_EQ(fileBytes(inProgram(u"Morvalen.zip"_qs)), package);
    EXPECT_EQ(form().windowTitle(), UpdateTexts::aboutTitle);
    EXPECT_EQ(barShows.shown, 1);
    // Both the end of the bar's range and its last position equal the package's size in bytes, so
    // the bar finished full.
    EXPECT_EQ(form().downloadBar->maximum(), package.size());
    EXPECT_EQ(form().downloadBar->value(), package.size());
    EXPECT_TRUE(run.program->ended());
    EXPECT_FALSE(form().isVisible());
}

TEST_F(AboutWindow, FailedDownloadKeepsTheDownloadTitleAndTheNextClickChecksAgain) {
    // The version text is still served, so the question is asked and the failure comes only after
    // the Yes.
    server.remove(packagePath);
    run.dialogs.answerNext(true);

    clickUpdateLink();

    EXPECT_EQ(run.dialogs.shown, QStringList{UpdateTexts::updateQuestion});
    // The title set for the download is left as it is after a failure, while the bar is hidden
    // again.
    EXPECT_EQ(form().windowTitle(), UpdateTexts::downloadTitle);
    EXPECT_TRUE(form().downloadBar->isHidden());
    EXPECT_TRUE(run.startedScripts.isEmpty());
    EXPECT_FALSE(run.program->ended());
    EXPECT_TRUE(form().isVisible());

    // One failure must not block the link: the second click asks the server for the version again
    // and repeats the question. The No stops it there, which makes the version the last request.
    run.dialogs.answerNext(false);
    clickUpdateLink();
    EXPECT_EQ(run.dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::updateQuestion}));
    EXPECT_EQ(server.requested.last(), versionPath);
}

// The update script's copy failed after the last run ended: the program may be half updated.
TEST(UnfinishedUpdate, IsToldAtStart) {
    TestProgram run;
    // The file has to be in place before run.start(), since the program looks for it while
    // starting.
    QFile failure(run.folder.path() + updateFailureFileName());
    ASSERT_TRUE(failure.open(QIODevice::WriteOnly));
    failure.write("cp: cannot overwrite directory with non-directory");
    failure.close();

    run.start();
    // Runs the events that are still queued after the start, so a message shown from the event
    // loop is seen as well.
    QCoreApplication::processEvents();

    EXPECT_EQ(run.dialogs.shown, QStringList{UpdateTexts::unfinishedUpdateMessage});
}

}  // namespace

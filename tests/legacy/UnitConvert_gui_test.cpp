/*
 * Runs the program with a legacy archive in place of its local one and follows a login through the
 * conversion. One test drives the progress window alone with work that throws; the others log in
 * with a whole and with a cut archive. They check the dialogs shown, which window stays open, and
 * the files left behind.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "customers/UnitMain.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "legacy/ArchiveConversion.h"
#include "legacy/UnitConvert.h"
#include "seams/ProgressDisplay.h"
#include "session/Login.h"
#include "session/UnitLogin.h"
#include "support/ConversionSupport.h"
#include "support/Fixtures.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// The local archive of the run replaced by the legacy fixture, or by its first `size` bytes.
QByteArray putLegacyArchive(TestProgram& run, qsizetype size = -1) {
    // A negative size, the default, takes the whole fixture. The bytes written are returned so
    // that a test can compare them with what is on disk later.
    QFile fixture(fixtureFile(u"legacy/archive-jet4.mdb"_qs));
    fixture.open(QIODevice::ReadOnly);
    const QByteArray bytes = size < 0 ? fixture.readAll() : fixture.read(size);
    QFile::remove(run.folder.localArchive());
    writeFile(run.folder.localArchive(), bytes);
    installTool(run.folder.path());
    return bytes;
}

}  // namespace

TEST(ConvertWindow, ShowsWhileTheWorkRunsAndPassesItsFailureOn) {
    TestProgram run;
    run.start();
    TFormConvert& form = *run.program->FormConvert;
    bool visibleDuringWork = false;
    // The window must be visible and modal while the work runs, and hide again even though the
    // work throws; the exception still has to reach the caller.
    EXPECT_THROW(form.showWhile([&](ProgressDisplay& progress) {
        visibleDuringWork = form.isVisible() && form.isModal();
        progress.setRange(0, 1000);
        progress.setPosition(400);
        throw ConversionFailed("disk full");
    }),
                 ConversionFailed);
    EXPECT_TRUE(visibleDuringWork);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("تبديل ديتابيس قديمي"));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    // Without a close button the title bar offers no way to dismiss the window during the work.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // A failure leaves the bar where the work had set it and does not move it to the end.
    EXPECT_EQ(form.ProgressBar1->value(), 400);
}

TEST(ConvertWindow, LoginConvertsTheLegacyLocalArchiveAndGoesOn) {
    TestProgram run;
    const QByteArray legacy = putLegacyArchive(run);
    run.start();
    // The answer is queued before logIn because the question comes up during that call.
    run.dialogs.answerNext(true);
    run.logIn(QStringLiteral("sara1400"));

    // The exact list shows that the question was the only dialog, with no error after it.
    EXPECT_EQ(run.dialogs.shown, QStringList{kAskConvertLegacy});
    EXPECT_TRUE(run.program->FormMain->isVisible());
    EXPECT_FALSE(run.program->FormLogin->isVisible());
    const TFormConvert& convert = *run.program->FormConvert;
    EXPECT_FALSE(convert.isVisible());
    EXPECT_EQ(convert.ProgressBar1->value(), convert.ProgressBar1->maximum());
    // The program is connected to the same path as before, which now holds the new archive.
    EXPECT_EQ(run.program->DM->ADOConnection1.archiveName(), run.folder.localArchive());
    EXPECT_EQ(archiveKindOf(run.folder.localArchive()), ArchiveKind::Sqlite);
    EXPECT_EQ(fileBytes(run.folder.Path_DB() + QStringLiteral("database-old.mdb")), legacy);
}

TEST(ConvertWindow, DamagedLegacyArchiveIsReportedAndTheProgramGoesOn) {
    TestProgram run;
    // 100000 bytes are 24 whole pages and 1696 bytes of the next one, so the archive breaks off
    // inside a page.
    const QByteArray damaged = putLegacyArchive(run, 100000);
    run.start();
    run.dialogs.answerNext(true);  // asked only if its password could still be read
    run.logIn(QStringLiteral("sara1400"));

    // Stops the test when no dialog came, since last() needs a list that is not empty.
    ASSERT_FALSE(run.dialogs.shown.isEmpty());
    // Only the last dialog is checked, because the question may or may not come before it, and
    // only its beginning, so further detail may follow.
    EXPECT_TRUE(run.dialogs.shown.last().startsWith(kLegacyConversionFailed));
    EXPECT_TRUE(run.program->FormLogin->isVisible());
    EXPECT_FALSE(run.program->FormMain->isVisible());
    EXPECT_FALSE(run.program->ended());
    // The typed password stays in its field, so the user can try again without typing it anew.
    EXPECT_EQ(run.program->FormLogin->Edit2->text(), QStringLiteral("sara1400"));
    EXPECT_EQ(fileBytes(run.folder.localArchive()), damaged);
}

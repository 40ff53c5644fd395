// Filing a 4000 x 3000 photo through the picture editor, offscreen: from the add button (the open
// dialog answering with the JPEG file) through loading, fitting, the size question, storing and the
// list's re-read to the editor closed. Timed against the bare work the same filing cannot avoid,
// measured in the same run: decoding the file, writing the blob and filing record and blob in one
// transaction. Wall time, the median of a few runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/picture_editor_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "backup/Volumes.h"
#include "bench/support/BenchFolder.h"
#include "bench/support/EditorOperator.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureView.h"
#include "pictures/UnitAddPicture.h"

using namespace morvalen;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRuns = 5;

// A photo-like picture saved as a JPEG of quality 90.
QString makePhoto(const QString& folder) {
    return savePhoto(photoLikePicture(kWidth, kHeight), folder + QStringLiteral("photo.jpg"));
}

// Loading and storing run on worker threads; the window's thread waits here for each to end.
void waitForTheEditor(const TFormAddPicture& editor) {
    while (editor.working())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double medianMilliseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const BenchFolder benchFolder;
    const QString& folder = benchFolder.path();
    createArchive(benchFolder.archive(), SystemSettings().databasePassword);
    const QString photo = makePhoto(folder);

    YesDialogs dialogs;
    ChosenFile fileDialogs;
    fileDialogs.path = photo;
    NoInputLanguage inputLanguage;
    SystemVolumes volumes;
    NoPrinter printer;
    Program program({folderInstallation(folder), QDate::currentDate(), dialogs, fileDialogs, inputLanguage,
                     volumes, printer});
    TDM& dm = *program.DM;
    dm.OpenDataBase({0, QString()}, program.session.Path_DB);
    program.session.ID_Customer = 1;
    TFormAddPicture& editor = *program.FormAddPicture;

    const double windowMs = medianMilliseconds([&] {
        program.session.Flag2 = 1;
        editor.prepareNew();
        editor.Edit1->setText(QStringLiteral("photo"));
        editor.show();
        editor.sSpeedButton2->click();
        waitForTheEditor(editor);
        editor.sSpeedButton7->click();
        waitForTheEditor(editor);
        if (editor.isVisible())
            std::printf("the editor did not close\n");
    });
    QImage picture;
    QByteArray blob;
    const double decodeMs = medianMilliseconds([&] { picture = PictureFile::load(photo).value(); });
    const double blobMs = medianMilliseconds([&] { blob = PictureBlob::write(picture); });
    const double fileMs = medianMilliseconds([&] {
        addPicture(dm.ADOConnection1,
                   {1, program.session.DDate, program.session.Sal, QStringLiteral("photo"), blob});
    });
    const double bareMs = decodeMs + blobMs + fileMs;
    std::printf("filing a %d x %d JPEG through the editor: median %.0f ms (%d runs)\n", kWidth, kHeight,
                windowMs, kRuns);
    std::printf(
        "bare work %.0f ms = decoding %.0f + writing the blob %.0f (%.1f MB) + filing %.0f; ratio %.2f\n",
        bareMs, decodeMs, blobMs, blob.size() / 1e6, fileMs, windowMs / bareMs);
    return 0;
}

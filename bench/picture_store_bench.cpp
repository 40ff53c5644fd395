// Storing a photo through the picture editor, offscreen, at 12 and 48 megapixels, the file already
// loaded: the longest stall of the window's thread while the store runs (the largest gap between the
// ticks of a 10 ms timer; the aim is 50 ms at most), and the wall time from the store button to the
// editor closed against the single-threaded store of the same picture in the same run (the blob, then
// the preview, then the insert, one after another; the aim is 0.65 of it at most). Then the peak
// memory of `morvalen-cli add-picture` of the 48 MP JPEG, measured by /usr/bin/time, against its 24-bit
// pixels (the aim is 3 times them at most). Medians of a few runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/picture_store_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "backup/Volumes.h"
#include "bench/support/BareSearch.h"
#include "bench/support/BenchFolder.h"
#include "bench/support/EditorOperator.h"
#include "bench/support/EditorStore.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"

using namespace morvalen;

namespace {

constexpr int kRuns = 3;

// Today's sequence on one thread: the blob, the preview, then the insert.
double storeOnOneThread(TDM& dm, const SessionValues& session, const QImage& picture) {
    QElapsedTimer clock;
    clock.start();
    const QByteArray blob = PictureBlob::write(picture, 1);
    const StoredPreview preview = PicturePreview::make(picture);
    addPicture(dm.ADOConnection1, {1, session.DDate, session.Sal, QStringLiteral("photo"), blob, preview});
    return double(clock.nsecsElapsed()) / 1e6;
}

void comparePhoto(Program& program, ChosenFile& fileDialogs, const QString& folder, QSize size) {
    fileDialogs.path = savePhoto(photoLikePicture(size.width(), size.height()),
                                 folder + QStringLiteral("photo-%1.jpg").arg(size.width()));
    TDM& dm = *program.DM;
    std::vector<double> editorMs, stallMs, oneThreadMs;
    for (int run = 0; run < kRuns; ++run) {
        const EditorStore store = storeThroughTheEditor(program);
        editorMs.push_back(store.wallMs);
        stallMs.push_back(store.longestStallMs);
        forgetPictures(dm, program.session.Sal);
    }
    const QImage picture = PictureFile::load(fileDialogs.path).value();
    for (int run = 0; run < kRuns; ++run) {
        oneThreadMs.push_back(storeOnOneThread(dm, program.session, picture));
        forgetPictures(dm, program.session.Sal);
    }
    std::printf(
        "%d x %d: editor store median %.0f ms, single-threaded store %.0f ms, ratio %.2f;"
        " longest stall of the window's thread %.0f ms (median of %d; largest %.0f)\n",
        size.width(), size.height(), median(editorMs), median(oneThreadMs),
        median(editorMs) / median(oneThreadMs), median(stallMs), kRuns,
        *std::max_element(stallMs.begin(), stallMs.end()));
}

// The tool's peak resident memory in bytes, as /usr/bin/time reports it; 0 when it cannot tell.
double cliPeakBytes(const QString& archive, const QString& photo) {
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/morvalen-cli");
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"),
                  {QStringLiteral("-f"), QStringLiteral("%M"), tool, QStringLiteral("add-picture"), archive,
                   QStringLiteral("1"), photo, QStringLiteral("photo")});
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        std::printf("the tool failed: %s\n", process.readAllStandardError().constData());
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    return lines.last().toDouble() * 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const BenchFolder benchFolder;
    const QString& folder = benchFolder.path();
    const QString archive = benchFolder.archive();
    createArchive(archive, SystemSettings().databasePassword);

    YesDialogs dialogs;
    ChosenFile fileDialogs;
    NoInputLanguage inputLanguage;
    SystemVolumes volumes;
    NoPrinter printer;
    Program program({folderInstallation(folder), QDate::currentDate(), dialogs, fileDialogs, inputLanguage,
                     volumes, printer});
    TDM& dm = *program.DM;
    dm.OpenDataBase({0, QString()}, program.session.Path_DB);
    dm.ADOConnection1.Execute(QStringLiteral("insert into Customer(name, family) values('a', 'b')"));
    program.session.ID_Customer = 1;

    for (const QSize size : {QSize(4000, 3000), QSize(8000, 6000)})
        comparePhoto(program, fileDialogs, folder, size);

    const QSize large(8000, 6000);
    const double rawBytes = 3.0 * large.width() * large.height();
    const double peak = cliPeakBytes(archive, fileDialogs.path);
    std::printf(
        "morvalen-cli add-picture of the %d x %d JPEG: peak %.0f MB resident, %.2f x its %.0f MB of"
        " 24-bit pixels\n",
        large.width(), large.height(), peak / 1e6, peak / rawBytes, rawBytes / 1e6);
    return 0;
}

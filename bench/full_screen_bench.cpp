// Full screen of a 12 MP photo over a real archive, offscreen, opened from the picture list whose
// preview box shows the photo's stored preview:
// - first paint: from the menu command to the window painted, against the open as it was before stored
//   previews (the shown photo written to a blob, read back and painted at full size);
// - full pixels shown: from the menu command to the decoded photo painted, against the bare decode of
//   the photo's blob (its JPEG file, kept as pictures are filed).
// Wall time, the median of a few runs.
// Run: build/bench/full_screen_bench

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "bench/support/BareSearch.h"
#include "bench/support/PreviewedArchive.h"
#include "bench/support/SyntheticArchive.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureView.h"
#include "pictures/UnitFullScreen.h"
#include "pictures/UnitImages.h"
#include "session/UnitLogin.h"

using namespace morvalen;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kRepetitions = 5;

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct Open {
    double firstPaint = 0;
    double fullShown = 0;
};

// Opens full screen from the list's preview box; the window closes once the photo is painted.
Open openFullScreen(Program& program) {
    TFormFullScreen& window = *program.FormFullScreen;
    PictureView& view = *window.ImageEnDBVect1;
    Open open;
    QElapsedTimer clock;
    // A timer, not a posted call, so that it runs after the work that the opening posted; it waits
    // for the window to be shown.
    QTimer shown;
    shown.setInterval(1);
    shown.setTimerType(Qt::PreciseTimer);
    QObject::connect(&shown, &QTimer::timeout, &window, [&] {
        if (!window.isVisible())
            return;
        shown.stop();
        view.viewport()->repaint();
        open.firstPaint = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QEventLoop decoded;
        QObject::connect(&view, &PictureView::decodeFinished, &decoded, &QEventLoop::quit);
        if (!view.hasFullPicture())
            decoded.exec();
        view.viewport()->repaint();
        open.fullShown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!view.hasFullPicture())
            std::puts("full screen never showed the photo");
        window.closeWindow();
    });
    shown.start();
    clock.start();
    window.showPicture(*program.FormImages->ImageEnDBVect1);
    return open;
}

// Full screen as it opened before: the shown photo written to a blob, read back and painted.
void openThroughABlob(PictureView& view, const QImage& shown) {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    PictureBlob::write(shown, stream);
    stream.seek(0);
    view.LoadFromStreamAll(stream);
    view.setZoom(100.0);
    view.viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);

    const QImage photo = photoLikePicture(kWidth, kHeight);
    QTemporaryDir folder;
    const QString jpeg = savePhoto(photo, folder.path() + QStringLiteral("/photo.jpg"));
    const QByteArray blob = PictureBlob::writeOriginal(PictureFile::readBytes(jpeg).value(), photo.size());
    const StoredPreview preview = PicturePreview::make(photo);
    QDir().mkpath(folder.path() + QStringLiteral("/DataBase"));
    const QString archive = folder.path() + QStringLiteral("/DataBase/database.mdb");
    createArchive(archive, SystemSettings().databasePassword);
    fillPictures(archive, 1, 1, blob);
    fillPreviews(archive, preview.bytes, kWidth, kHeight);
    PlatformSeams seams;
    Program program(seams.environment(folder.path() + QLatin1Char('/'), QDate::currentDate()));
    program.FormLogin->BitBtn1Click();
    program.session.ID_Customer = 1;
    program.FormImages->show();

    PictureView before;
    before.resize(program.FormFullScreen->size());
    before.show();
    std::vector<double> firstPaint;
    std::vector<double> fullShown;
    std::vector<double> throughABlob;
    std::vector<double> bareDecode;
    for (int i = 0; i < kRepetitions; ++i) {
        program.FormImages->View();
        const Open open = openFullScreen(program);
        firstPaint.push_back(open.firstPaint);
        fullShown.push_back(open.fullShown);
        throughABlob.push_back(milliseconds([&] { openThroughABlob(before, photo); }));
        bareDecode.push_back(milliseconds([&] {
            if (!PictureBlob::read(blob))
                std::puts("the blob does not decode");
        }));
    }
    std::printf(
        "full screen of a %d x %d photo (blob %.1f MB): first paint %.1f ms, opened through a blob as "
        "before %.1f ms (ratio %.3f); full pixels shown %.1f ms, bare decode of the blob %.1f ms "
        "(ratio %.2f)\n",
        kWidth, kHeight, blob.size() / 1e6, median(firstPaint), median(throughABlob),
        median(firstPaint) / median(throughABlob), median(fullShown), median(bareDecode),
        median(fullShown) / median(bareDecode));
    return 0;
}

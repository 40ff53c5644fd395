// Fifty 12 MP photos dropped on the picture list, offscreen: from the drop through the progress window to
// the summary and the list read anew, against fifty single stores of the same files one after another on
// this thread (read, preview, insert, as `morvalen-cli add-picture` files), in the same run and archive:
// the aim is 1.05 of it at most. Meanwhile the longest gap between the ticks of a 10 ms timer on the
// window's thread (the aim is 50 ms at most). Medians of a few runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/batch_window_bench

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTableView>
#include <QUrl>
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
#include "pictures/PictureStore.h"
#include "pictures/UnitImages.h"

using namespace morvalen;

namespace {

constexpr int kPhotos = 50;
constexpr int kRuns = 3;

// Keeps the closing summary instead of showing it.
class SummaryDialogs : public Dialogs {
public:
    void inform(const QString& text) override { summary = text; }
    bool ask(const QString&, DialogIcon) override { return true; }

    QString summary;
};

// Fifty different files of one 12 MP photo in a folder of their own: each ends in a byte of its own after
// the picture's end, which readers ignore and the digest does not.
QString photoFolder(const QString& folder) {
    const QString photos = folder + QStringLiteral("visit/");
    QDir().mkpath(photos);
    QFile source(savePhoto(photoLikePicture(4000, 3000), folder + QStringLiteral("photo.jpg")));
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    for (int i = 0; i < kPhotos; ++i) {
        QFile file(photos + QStringLiteral("photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(bytes + QByteArray::number(i));
    }
    return photos;
}

double singleStoresMs(Program& program, const QString& photos) {
    QElapsedTimer clock;
    clock.start();
    for (const QFileInfo& file : QDir(photos).entryInfoList(QDir::Files, QDir::Name)) {
        const StoredPicture stored = PictureStore::fromFile(file.filePath());
        addPicture(program.DM->ADOConnection1,
                   {1, program.session.DDate, program.session.Sal, QStringLiteral("photo"), stored.blob,
                    stored.preview, stored.digest});
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

struct WindowRun {
    double wallMs;
    double longestStallMs;
};

WindowRun droppedOnTheList(TFormImages& list, const QString& photos) {
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(photos)});
    const QPoint at = list.DBGrid1->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    LongestGap gap;
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendEvent(&list, &drop);
    return {double(clock.nsecsElapsed()) / 1e6, gap.finish()};
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const BenchFolder benchFolder;
    const QString& folder = benchFolder.path();
    createArchive(benchFolder.archive(), SystemSettings().databasePassword);
    const QString photos = photoFolder(folder);

    SummaryDialogs dialogs;
    ChosenFile fileDialogs;
    NoInputLanguage inputLanguage;
    SystemVolumes volumes;
    NoPrinter printer;
    Program program({folderInstallation(folder), QDate::currentDate(), dialogs, fileDialogs, inputLanguage,
                     volumes, printer});
    TDM& dm = *program.DM;
    dm.OpenDataBase({0, QString()}, program.session.Path_DB);
    dm.ADOConnection1.Execute(
        QStringLiteral("insert into Customer(name, family, nf) values('a', 'b', 'a b')"));
    program.session.ID_Customer = 1;
    program.session.DDate = QStringLiteral("1403/05/12");
    program.session.Sal = QStringLiteral("1403");
    chk_db(dm.ADOConnection1, program.session.Sal);
    TFormImages& list = *program.FormImages;
    list.show();

    std::vector<double> singleMs, windowMs, stallMs;
    for (int run = 0; run < kRuns; ++run) {
        forgetPictures(dm, program.session.Sal);
        singleMs.push_back(singleStoresMs(program, photos));
        forgetPictures(dm, program.session.Sal);
        const WindowRun window = droppedOnTheList(list, photos);
        if (list.DBGrid1->model()->rowCount() != kPhotos)
            std::printf("the list shows %d of %d photos: %s\n", list.DBGrid1->model()->rowCount(), kPhotos,
                        qPrintable(dialogs.summary));
        windowMs.push_back(window.wallMs);
        stallMs.push_back(window.longestStallMs);
    }
    std::printf(
        "%d photos of 12 MP dropped on the picture list: %.0f ms through the progress window, single stores"
        " %.0f ms, ratio %.3f (aim <= 1.05); longest stall of the window's thread %.0f ms (aim <= 50);"
        " medians of %d runs\n",
        kPhotos, median(windowMs), median(singleMs), median(windowMs) / median(singleMs), median(stallMs),
        kRuns);
    return 0;
}

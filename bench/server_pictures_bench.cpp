// A 12 MP photo on a server archive against the same on the archive file, in one run: storing it
// through the picture editor (store button to the editor closed), and showing it as the picture list
// does (its stored preview read and decoded; then its blob read in the background for the full picture).
// Medians of a few runs; the ratios are server to file.
// Run: QT_QPA_PLATFORM=offscreen scripts/with-postgres.sh build/bench/server_pictures_bench

#include <QElapsedTimer>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/Program.h"
#include "backup/Volumes.h"
#include "bench/support/BareSearch.h"
#include "bench/support/BenchFolder.h"
#include "bench/support/BenchServer.h"
#include "bench/support/EditorOperator.h"
#include "bench/support/EditorStore.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/FullPictureSource.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "pictures/ListedPicture.h"

using namespace morvalen;

namespace {

constexpr int kRuns = 5;

struct Figures {
    double storeMs;
    double previewMs;
    double blobMs;
};

double milliseconds(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Stores the photo that the open dialog answers with into the archive, then shows it as the list does.
Figures measure(const QString& archive, const QString& programFolder, const QString& photo) {
    YesDialogs dialogs;
    ChosenFile fileDialogs;
    fileDialogs.path = photo;
    NoInputLanguage inputLanguage;
    SystemVolumes volumes;
    NoPrinter printer;
    Program program({folderInstallation(programFolder), QDate::currentDate(), dialogs, fileDialogs,
                     inputLanguage, volumes, printer});
    TDM& dm = *program.DM;
    dm.OpenDataBase({1, archive}, program.session.Path_DB);
    dm.ADOConnection1.Execute(QStringLiteral("insert into Customer(name, family) values('a', 'b')"));
    program.session.ID_Customer = 1;

    std::vector<double> store, preview, blob;
    for (int run = 0; run < kRuns; ++run) {
        store.push_back(storeThroughTheEditor(program).wallMs);
        dm.Query_imageinfo.SQL = {QStringLiteral("select * from Image_info")};
        dm.Query_imageinfo.Open();
        QElapsedTimer clock;
        clock.start();
        const ListedPicture listed = listedPictureAt(dm, 0);
        preview.push_back(milliseconds(clock));
        if (!listed.preview)
            std::puts("the record has no preview");
        clock.restart();
        const QByteArray bytes = readRecordBlobApart(archive, program.session.Sal, listed.ID);
        blob.push_back(milliseconds(clock));
        if (bytes.isEmpty())
            std::puts("the record has no blob");
        dm.Query_imageinfo.Close();
        forgetPictures(dm, program.session.Sal);
    }
    return {median(store), median(preview), median(blob)};
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const QString maintenance = qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
    if (maintenance.isEmpty()) {
        std::puts("run beside a cluster: scripts/with-postgres.sh build/bench/server_pictures_bench");
        return 2;
    }
    const BenchFolder benchFolder;
    const QString& folder = benchFolder.path();
    const QString photo = savePhoto(photoLikePicture(4000, 3000), folder + QStringLiteral("photo.jpg"));
    const QString password = SystemSettings().databasePassword;

    const QString file = benchFolder.archive();
    createArchive(file, password);
    const BenchDatabase server(maintenance, QStringLiteral("pictures_bench"));
    createArchive(server.uri(), password);

    const Figures onFile = measure(file, folder, photo);
    const Figures onServer = measure(server.uri(), folder, photo);
    std::printf("4000 x 3000 photo, median of %d (file / server / ratio):\n", kRuns);
    std::printf("  store through the editor  %7.0f ms %7.0f ms  %.2f\n", onFile.storeMs, onServer.storeMs,
                onServer.storeMs / onFile.storeMs);
    std::printf("  preview read and decoded  %7.1f ms %7.1f ms  %.2f\n", onFile.previewMs, onServer.previewMs,
                onServer.previewMs / onFile.previewMs);
    std::printf("  blob read for full pixels %7.0f ms %7.0f ms  %.2f\n", onFile.blobMs, onServer.blobMs,
                onServer.blobMs / onFile.blobMs);
    return 0;
}

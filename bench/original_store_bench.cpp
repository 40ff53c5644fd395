// Photos kept as their original file against today's raw pixels, in one run, for a 12 MP and a 48 MP
// JPEG and a HEIC:
// - archive growth per filed photo, on the archive file after a checkpoint, against the file's bytes plus
//   its preview (aim: 1.02 at most), and today's layout's growth against the same;
// - storing the photo as `morvalen-cli add-picture` does (read, reduced decode, preview, insert) against
//   today's store (full decode, raw-pixel blob, preview, insert; aim: 0.3 at most), and the tool itself
//   against `vipsthumbnail FILE -s 1280` (aim: 1.5 at most);
// - the full pixels decoded from the stored blob against decoding the same file with Qt alone (aim: 1.2
//   at most);
// then the backup of an archive of N photos of 12 MP (default 20: in today's layout 200 take over 5 GB
// and a long while on two cores): the backup file's size and time against today's layout.
// Run: build/bench/original_store_bench [N]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "backup/BackupFile.h"
#include "bench/support/BareSearch.h"
#include "bench/support/EditorOperator.h"
#include "bench/support/OpenedArchive.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureStore.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr int kRuns = 3;

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run)
        times.push_back(milliseconds(work));
    return median(times);
}

void file(TDM& dm, const StoredPicture& stored) {
    addPicture(dm.ADOConnection1, {1, QStringLiteral("1400/08/06"), QStringLiteral("1400"),
                                   QStringLiteral("photo"), stored.blob, stored.preview});
}

// Today's store: the whole picture decoded, its raw pixels compressed, its preview made.
StoredPicture todaysStore(const QString& photo) {
    const QImage picture = PictureFile::load(photo).value();
    return {PictureBlob::write(picture), PicturePreview::make(picture), {}};
}

qint64 checkpointedSize(TDM& dm, const QString& archive) {
    dm.ADOConnection1.Execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
    return QFileInfo(archive).size();
}

QString newArchive(const QString& folder, const QString& name) {
    const QString path = folder + name;
    createArchive(path, SystemSettings().databasePassword);
    OpenedArchive archive(path);
    archive.dm.ADOConnection1.Execute(QStringLiteral("insert into Customer(name, family) values('a', 'b')"));
    return path;
}

// Bytes the archive grows by when one photo is filed this way.
qint64 growth(const QString& archive, const StoredPicture& stored) {
    OpenedArchive opened(archive);
    const qint64 before = checkpointedSize(opened.dm, archive);
    file(opened.dm, stored);
    return checkpointedSize(opened.dm, archive) - before;
}

double processMs(const QString& program, const QStringList& arguments) {
    return medianMs([&] {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        if (process.exitCode() != 0)
            std::printf("%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    });
}

void comparePhoto(const QString& folder, const QString& name, const QString& photo) {
    const QByteArray bytes = PictureFile::readBytes(photo).value();
    const StoredPicture original = PictureStore::fromFile(photo);
    const StoredPicture today = todaysStore(photo);
    const QString archive = newArchive(folder, name + QStringLiteral(".mdb"));
    const double perFile = double(bytes.size() + original.preview.bytes.size());
    const qint64 originalGrowth = growth(archive, original);
    const qint64 todaysGrowth = growth(archive, today);
    std::printf("%s, %.2f MB file: archive grows %.2f MB, %.3f x file + preview (today %.2f MB, %.1f x)\n",
                qPrintable(name), bytes.size() / 1e6, originalGrowth / 1e6, originalGrowth / perFile,
                todaysGrowth / 1e6, todaysGrowth / perFile);

    OpenedArchive opened(archive);
    const double storeMs = medianMs([&] { file(opened.dm, PictureStore::fromFile(photo)); });
    const double todayMs = medianMs([&] { file(opened.dm, todaysStore(photo)); });
    std::printf("  store %.0f ms, today's %.0f ms: %.2f x\n", storeMs, todayMs, storeMs / todayMs);

    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../program/morvalen-cli");
    const double toolMs = processMs(
        tool, {QStringLiteral("add-picture"), archive, QStringLiteral("1"), photo, QStringLiteral("photo")});
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("  morvalen-cli add-picture %.0f ms (vipsthumbnail not installed: libvips-tools)\n",
                    toolMs);
    } else {
        const double vipsMs =
            processMs(vips, {photo, QStringLiteral("-s"), QStringLiteral("1280"), QStringLiteral("-o"),
                             folder + QStringLiteral("thumbnail-%s.jpg")});
        std::printf("  morvalen-cli add-picture %.0f ms, vipsthumbnail -s 1280 %.0f ms: %.2f x\n", toolMs,
                    vipsMs, toolMs / vipsMs);
    }

    const double blobMs = medianMs([&] { PictureBlob::read(original.blob).value(); });
    if (QImageReader(photo).canRead()) {
        const double qtMs = medianMs([&] { QImageReader(photo).read(); });
        std::printf("  full pixels from the blob %.0f ms, Qt alone on the file %.0f ms: %.2f x\n", blobMs,
                    qtMs, blobMs / qtMs);
    } else {
        std::printf("  full pixels from the blob %.0f ms (Qt alone reads no such file)\n", blobMs);
    }
}

QString heicOf(const QString& folder, const QImage& picture) {
    const QString png = folder + QStringLiteral("photo.png");
    const QString heic = folder + QStringLiteral("photo.heic");
    picture.save(png);
    QProcess::execute(QStringLiteral("heif-enc"),
                      {QStringLiteral("-q"), QStringLiteral("80"), png, QStringLiteral("-o"), heic});
    return heic;
}

// An archive of photos filed one way, backed up as the backup window compresses it: the backup file's
// size and the median time.
struct Backup {
    qint64 archiveBytes = 0;
    qint64 backupBytes = 0;
    double ms = 0;
};

Backup backupOf(const QString& folder, const QString& name, const std::vector<QString>& photos,
                const std::function<StoredPicture(const QString&)>& store) {
    const QString archive = newArchive(folder, name + QStringLiteral(".mdb"));
    {
        OpenedArchive opened(archive);
        for (const QString& photo : photos)
            file(opened.dm, store(photo));
        checkpointedSize(opened.dm, archive);
    }
    const QString target = folder + name + QStringLiteral(".Zip");
    Backup backup;
    backup.archiveBytes = QFileInfo(archive).size();
    backup.ms = medianMs([&] { Zip(archive, target, [](qint64, qint64) {}); });
    backup.backupBytes = QFileInfo(target).size();
    QFile::remove(archive);
    QFile::remove(target);
    return backup;
}

void compareBackups(const QString& folder, int count) {
    std::vector<QString> photos;
    for (int i = 0; i < count; ++i) {
        QImage picture = photoLikePicture(4000, 3000);
        picture.setPixel(i, 0, qRgb(i, 0, 0));  // no two alike
        photos.push_back(savePhoto(picture, folder + QStringLiteral("backup-%1.jpg").arg(i)));
    }
    const Backup original = backupOf(folder, QStringLiteral("originals"), photos, &PictureStore::fromFile);
    const Backup today = backupOf(folder, QStringLiteral("today"), photos, &todaysStore);
    std::printf(
        "backup of %d photos of 12 MP: archive %.0f MB, backup %.0f MB in %.1f s; today's layout archive "
        "%.0f "
        "MB, backup %.0f MB in %.1f s: size %.3f x, time %.3f x\n",
        count, original.archiveBytes / 1e6, original.backupBytes / 1e6, original.ms / 1e3,
        today.archiveBytes / 1e6, today.backupBytes / 1e6, today.ms / 1e3,
        double(original.backupBytes) / today.backupBytes, original.ms / today.ms);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int backupPhotos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    comparePhoto(folder, QStringLiteral("12 MP JPEG"),
                 savePhoto(photoLikePicture(4000, 3000), folder + QStringLiteral("12mp.jpg")));
    comparePhoto(folder, QStringLiteral("48 MP JPEG"),
                 savePhoto(photoLikePicture(8000, 6000), folder + QStringLiteral("48mp.jpg")));
    comparePhoto(folder, QStringLiteral("12 MP HEIC"), heicOf(folder, photoLikePicture(4000, 3000)));
    compareBackups(folder, backupPhotos);
    return 0;
}

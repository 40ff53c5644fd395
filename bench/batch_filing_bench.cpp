// Fifty 12 MP photos filed in one step by the background batch filer, against fifty single stores of the
// same files one after another on this thread (as `morvalen-cli add-picture` files: read, preview, insert),
// in the same run: the aim is 1.05 of it at most. While the batch files, this thread runs its event loop,
// as a window's does: the longest gap between the ticks of a 10 ms timer (the aim is 50 ms at most), beside
// the longest gap of the same loop left idle as long, which is what the machine's load alone costs.
// Medians of a few runs, each on a fresh archive.
// Run: build/bench/batch_filing_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/support/BareSearch.h"
#include "bench/support/EditorStore.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/YearTables.h"
#include "pictures/BackgroundBatch.h"
#include "pictures/PictureStore.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr int kPhotos = 50;
constexpr int kRuns = 3;
const QString kDDate = QStringLiteral("1403/05/12");
const QString kSal = QStringLiteral("1403");

// Fifty different files of one 12 MP photo: each ends in a byte of its own after the picture's end,
// which readers ignore and the digest does not.
QStringList photoFiles(const QTemporaryDir& dir) {
    const QString first = savePhoto(photoLikePicture(4000, 3000), dir.filePath(QStringLiteral("photo.jpg")));
    QFile source(first);
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    QStringList files;
    for (int i = 0; i < kPhotos; ++i) {
        files << dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
        QFile file(files.last());
        file.open(QIODevice::WriteOnly);
        file.write(bytes + QByteArray::number(i));
    }
    return files;
}

// A fresh archive with one customer, open on the connection.
void freshArchive(DatabaseConnection& connection, const QString& path) {
    connection.Close();
    createArchive(path, SystemSettings().databasePassword);
    connection.ConnectionString = buildConnectionText(path, SystemSettings().databasePassword);
    connection.Open();
    connection.Execute(QStringLiteral("insert into Customer(name, family, nf) values('a', 'b', 'a b')"));
}

double singleStoresMs(DatabaseConnection& connection, const QStringList& files) {
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : files) {
        const StoredPicture stored = PictureStore::fromFile(file);
        addPicture(connection,
                   {1, kDDate, kSal, QStringLiteral("photo"), stored.blob, stored.preview, stored.digest});
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

struct BatchRun {
    double wallMs;
    double longestStallMs;
    qsizetype filed;
};

BatchRun batchFiling(DatabaseConnection& connection, const QStringList& files) {
    BackgroundBatch batch;
    std::optional<BatchOutcome> outcome;
    QObject::connect(&batch, &BackgroundBatch::finished,
                     [&](const BatchOutcome& finished) { outcome = finished; });
    LongestGap gap;
    QElapsedTimer clock;
    clock.start();
    batch.start(connection, {1, QString(), kDDate, kSal, files});
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return {double(clock.nsecsElapsed()) / 1e6, gap.finish(), outcome->filed.size()};
}

// The longest gap of the same timer while this thread waits for nothing, as long as a filing lasts: what
// the machine's own load costs the thread, for comparison.
double idleStallMs(double durationMs) {
    LongestGap gap;
    QElapsedTimer clock;
    clock.start();
    while (double(clock.nsecsElapsed()) / 1e6 < durationMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return gap.finish();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QStringList files = photoFiles(dir);
    DatabaseConnection connection;
    std::vector<double> singleMs, batchMs, stallMs, idleMs;
    for (int run = 0; run < kRuns; ++run) {
        freshArchive(connection, dir.filePath(QStringLiteral("single-%1.mdb").arg(run)));
        singleMs.push_back(singleStoresMs(connection, files));
        freshArchive(connection, dir.filePath(QStringLiteral("batch-%1.mdb").arg(run)));
        const BatchRun batch = batchFiling(connection, files);
        if (batch.filed != kPhotos)
            std::printf("the batch filed %lld of %d photos\n", static_cast<long long>(batch.filed), kPhotos);
        batchMs.push_back(batch.wallMs);
        stallMs.push_back(batch.longestStallMs);
        idleMs.push_back(idleStallMs(batch.wallMs));
    }
    std::printf(
        "%d photos of 12 MP: batch %.0f ms, single stores %.0f ms, ratio %.3f (aim <= 1.05);"
        " longest stall of the driving thread %.0f ms (aim <= 50), %.0f ms while idle as long; medians of %d"
        " runs\n",
        kPhotos, median(batchMs), median(singleMs), median(batchMs) / median(singleMs), median(stallMs),
        median(idleMs), kRuns);
    return 0;
}

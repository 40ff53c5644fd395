// Copies a file archive of pictures with blobs of 3.5 MB into a server database, at two sizes (about 256 MB
// and 1 GB), and prints the throughput and the peak resident memory of each copy. The copy holds one blob
// at a time, so the peak stays flat when the number of blobs grows fourfold.
// Needs a PostgreSQL cluster where it may create a database: MORVALEN_TEST_POSTGRES names its maintenance
// database, e.g. postgresql:///postgres?host=/tmp/pgcopy&user=postgres.
// Run: MORVALEN_TEST_POSTGRES=... build/bench/archive_copy_bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchServer.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/SyntheticArchive.h"
#include "database/ArchiveCopy.h"
#include "database/ArchiveFile.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr qsizetype kBlobBytes = 3584 * 1024;

// The kernel's high-water mark of resident memory starts again from what the process holds now.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void measure(const QString& maintenance, const QTemporaryDir& dir, int pictures) {
    const QString password = SystemSettings().databasePassword;
    const QString source = dir.filePath(QStringLiteral("source-%1.mdb").arg(pictures));
    createArchive(source, password);
    fillCustomers(source, 100);
    QByteArray blob(kBlobBytes, Qt::Uninitialized);
    QRandomGenerator(pictures).fillRange(reinterpret_cast<quint32*>(blob.data()), kBlobBytes / 4);
    fillPictures(source, 1, pictures, blob);
    blob.clear();
    blob.squeeze();

    const BenchDatabase destination(maintenance, QStringLiteral("copy_bench_%1").arg(pictures));
    resetPeakResident();
    const double before = peakResidentMiB();
    QElapsedTimer timer;
    timer.start();
    const CopiedArchive copied = copyArchive(source, destination.uri(), password, [](qint64, qint64) {});
    const double seconds = timer.elapsed() / 1000.0;
    const double megabytes = static_cast<double>(pictures) * kBlobBytes / (1024 * 1024);
    std::printf(
        "%4d blobs (%6.0f MiB, %lld rows): %6.1f s, %6.1f MiB/s, peak resident %6.1f MiB (%6.1f before)\n",
        pictures, megabytes, static_cast<long long>(copied.rows), seconds, megabytes / seconds,
        peakResidentMiB(), before);
    QFile::remove(source);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString maintenance = qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
    if (maintenance.isEmpty()) {
        std::fprintf(stderr, "set MORVALEN_TEST_POSTGRES to the maintenance database of a cluster\n");
        return 2;
    }
    QTemporaryDir dir;
    for (const int pictures : {73, 292})
        measure(maintenance, dir, pictures);
    return 0;
}

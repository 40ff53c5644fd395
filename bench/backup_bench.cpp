// Times the backup window's whole backup of a large archive, as the operator waits for it (the archive
// read at one moment, compressed into the program folder, copied to the drive), against `gzip -1` and
// `pigz -1` (parallel gzip, on every core) on the same file, in the same run. Targets for the whole
// backup: wall time at most 0.6 x gzip -1 and at most pigz -1.
// usage: backup_bench [megabytes]   (default 1024)

#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "backup/ArchiveSnapshot.h"
#include "backup/BackupFile.h"
#include "backup/BackupRestore.h"
#include "backup/Volumes.h"
#include "bench/support/SyntheticArchive.h"
#include "database/ArchiveConnection.h"
#include "database/ArchiveFile.h"
#include "seams/Dialogs.h"
#include "seams/ProgressDisplay.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr int kPage = 4096;
constexpr int kRounds = 3;

// Pages the way an archive holds them: mostly picture blobs, whose bytes are compressed already,
// then rows of names, telephone numbers and dates, and sparse index pages.
void fillPage(std::mt19937_64& random, char* page) {
    const auto kind = random() % 10;
    if (kind < 7) {
        for (int i = 0; i < kPage; i += 8) {
            const quint64 word = random();
            std::memcpy(page + i, &word, 8);
        }
        return;
    }
    std::fill(page, page + kPage, '\0');
    if (kind < 9) {
        static const char* const names[] = {"علی", "محمد", "زهرا", "فاطمه", "رضا", "مریم", "حسین", "سارا"};
        int at = 0;
        while (at < kPage - 64) {
            at += std::snprintf(page + at, 64, "%s|%s|0912%07d|1400/%02d/%02d|", names[random() % 8],
                                names[random() % 8], int(random() % 10000000), int(random() % 12 + 1),
                                int(random() % 29 + 1));
        }
        return;
    }
    for (int i = 0; i < kPage / 4; i += 16) {
        const quint32 key = quint32(random());
        std::memcpy(page + i, &key, 4);
    }
}

// An archive of 20,000 customers whose pictures fill it to about the size asked for; each picture is
// a 256 KiB blob of such pages.
void writeArchive(const QString& path, qint64 megabytes) {
    createArchive(path, SystemSettings().databasePassword);
    fillCustomers(path, 20000);
    constexpr int kBlobPages = 64;
    QByteArray blob(kBlobPages * kPage, '\0');
    std::mt19937_64 random(1400);
    for (int page = 0; page < kBlobPages; ++page)
        fillPage(random, blob.data() + page * kPage);
    fillPictures(path, 1, int(megabytes * 1024 * 1024 / blob.size()), blob);
}

class OneVolume : public Volumes {
public:
    explicit OneVolume(QString root) : root_(std::move(root)) {}
    QList<Volume> list() const override { return {{QStringLiteral("drive"), root_, true, true}}; }
    qint64 freeBytes(const QString&) const override { return qint64(1) << 50; }

private:
    QString root_;
};

class NoConnection : public ArchiveConnection {
public:
    void close() override {}
    void reopen() override {}
};

class YesDialogs : public Dialogs {
public:
    void inform(const QString& text) override { last = text; }
    bool ask(const QString&, DialogIcon) override { return true; }
    QString last;
};

class CountedProgress : public ProgressDisplay {
public:
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override { ++calls; }
    qint64 calls = 0;
};

// CPU seconds (user and system) of this process or of its finished children. The machine is shared,
// so wall time alone says more about the neighbours than about the code.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Times work, counting the CPU time of `who`.
template <typename Work>
Timing timed(int who, Work work) {
    QElapsedTimer timer;
    const double cpuBefore = cpuSeconds(who);
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e9, cpuSeconds(who) - cpuBefore};
}

// gzip or pigz at level 1, writing to output.
Timing gzipTiming(const QString& program, const QString& file, const QString& output) {
    return timed(RUSAGE_CHILDREN, [&] {
        QProcess gzip;
        gzip.setStandardOutputFile(output);
        gzip.start(program, {QStringLiteral("-1"), QStringLiteral("-c"), file});
        gzip.waitForFinished(-1);
    });
}

Timing zipTiming(const QString& file, const QString& output) {
    return timed(RUSAGE_SELF, [&] { Zip(file, output, [](qint64, qint64) {}); });
}

Timing snapshotTiming(const QString& archive, const QString& output) {
    return timed(RUSAGE_SELF, [&] { compressSnapshot(archive, output, [](qint64, qint64) {}); });
}

Timing backupTiming(const QString& program, const Volumes& volumes, CountedProgress& progress) {
    NoConnection connection;
    YesDialogs dialogs;
    const QString archive = QDir(program).filePath(QStringLiteral("DataBase/database.mdb"));
    BackupRestore logic(program, archive, SystemSettings().databasePassword, volumes, connection, dialogs,
                        progress);
    return timed(RUSAGE_SELF, [&] {
        if (!logic.confirm(BackupChoice::Backup))
            std::printf("backup failed: %s\n", qPrintable(dialogs.last));
    });
}

Timing median(std::vector<Timing> timings) {
    std::vector<double> wall, cpu;
    for (const Timing& t : timings) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void printRow(const char* what, const Timing& t, const Timing& gzip, qint64 size, qint64 fileSize) {
    std::printf("%-36s wall %7.2f s  cpu %7.2f s", what, t.wall, t.cpu);
    if (size > 0)
        std::printf("  size %5.1f %%", 100.0 * double(size) / double(fileSize));
    if (&t != &gzip)
        std::printf("  ratio to gzip: wall %.2f, cpu %.2f", t.wall / gzip.wall, t.cpu / gzip.cpu);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QString::fromUtf8(argv[1]).toLongLong() : 1024;
    QTemporaryDir program;
    QTemporaryDir drive;
    QDir(program.path()).mkpath(QStringLiteral("DataBase"));
    const QString database = program.filePath(QStringLiteral("DataBase/database.mdb"));
    writeArchive(database, megabytes);
    const OneVolume volumes(drive.path());

    std::vector<Timing> gzip, pigz, zip, snapshot, backup;
    CountedProgress progress;
    for (int round = 0; round < kRounds; ++round) {
        gzip.push_back(
            gzipTiming(QStringLiteral("gzip"), database, drive.filePath(QStringLiteral("gzip.gz"))));
        pigz.push_back(
            gzipTiming(QStringLiteral("pigz"), database, drive.filePath(QStringLiteral("pigz.gz"))));
        zip.push_back(zipTiming(database, drive.filePath(QStringLiteral("zip.Zip"))));
        snapshot.push_back(snapshotTiming(database, drive.filePath(QStringLiteral("snapshot.Zip"))));
        backup.push_back(backupTiming(program.path(), volumes, progress));
    }
    const qint64 fileSize = QFile(database).size();
    const Timing gzipMedian = median(gzip);
    std::printf("archive %lld MB; median of %d rounds\n", fileSize >> 20, kRounds);
    printRow("gzip -1", gzipMedian, gzipMedian, QFile(drive.filePath(QStringLiteral("gzip.gz"))).size(),
             fileSize);
    const Timing pigzMedian = median(pigz);
    printRow("pigz -1", pigzMedian, gzipMedian, QFile(drive.filePath(QStringLiteral("pigz.gz"))).size(),
             fileSize);
    const Timing zipMedian = median(zip);
    printRow("Zip (compress, synced)", zipMedian, gzipMedian,
             QFile(drive.filePath(QStringLiteral("zip.Zip"))).size(), fileSize);
    printRow("snapshot compressed, synced", median(snapshot), gzipMedian,
             QFile(drive.filePath(QStringLiteral("snapshot.Zip"))).size(), fileSize);
    const Timing backupMedian = median(backup);
    printRow("whole backup (snapshot, copy to drive)", backupMedian, gzipMedian, 0, fileSize);
    std::printf(
        "whole backup against gzip -1: wall %.2f (target <= 0.6); against pigz -1: wall %.2f "
        "(target <= 1)\n",
        backupMedian.wall / gzipMedian.wall, backupMedian.wall / pigzMedian.wall);
    std::printf("progress calls per backup: %lld\n", progress.calls / kRounds);
    return 0;
}

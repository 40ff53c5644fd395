// Backs up a server archive of pictures (about 200 MB unless told otherwise) into a backup file and
// restores that backup over it, and prints the wall time of each beside the backup of the same archive as
// a file and its copy from the server into a file, measured in the same run.
// Needs a PostgreSQL cluster where it may create a database: MORVALEN_TEST_POSTGRES names its maintenance
// database (scripts/with-postgres.sh sets it).
// Run: scripts/with-postgres.sh build/bench/server_backup_bench [megabytes]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSnapshot.h"
#include "backup/Volumes.h"
#include "bench/support/BenchServer.h"
#include "bench/support/SyntheticArchive.h"
#include "database/ArchiveCopy.h"
#include "database/ArchiveFile.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr qsizetype kBlobBytes = 1024 * 1024;

// Half of each picture's bytes are noise, as compressed pixels are; the other half compresses well.
QByteArray pictureBlob() {
    QByteArray blob(kBlobBytes, '\0');
    QRandomGenerator(1400).fillRange(reinterpret_cast<quint32*>(blob.data()), kBlobBytes / 8);
    for (qsizetype i = kBlobBytes / 2; i < kBlobBytes; ++i)
        blob[i] = char('a' + i % 23);
    return blob;
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString maintenance = qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
    if (maintenance.isEmpty()) {
        std::fprintf(stderr, "MORVALEN_TEST_POSTGRES is unset: run under scripts/with-postgres.sh\n");
        return 2;
    }
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;
    const QString password = SystemSettings().databasePassword;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("archive.mdb"));
    createArchive(file, password);
    fillCustomers(file, 20000);
    fillPictures(file, 1, int(qint64(megabytes) * 1024 * 1024 / kBlobBytes), pictureBlob());
    const BenchDatabase database(maintenance, QStringLiteral("server_backup_bench"));
    const QString& server = database.uri();
    const auto quiet = [](qint64, qint64) {};
    copyArchive(file, server, password, quiet);

    const QString backup = dir.filePath(QStringLiteral("backup.Zip"));
    const double fileBackup = seconds([&] { compressSnapshot(file, backup, quiet); });
    const double copyOut =
        seconds([&] { copyArchive(server, dir.filePath(QStringLiteral("copy.mdb")), password, quiet); });
    const double serverBackup = seconds([&] { backUpArchive(server, backup, password, quiet); });
    const double serverRestore =
        seconds([&] { restoreArchive(backup, server, password, SystemVolumes(), quiet); });

    const double archiveMb = QFileInfo(file).size() / 1e6;
    std::printf("archive %.0f MB, backup file %.0f MB\n", archiveMb, QFileInfo(backup).size() / 1e6);
    std::printf("backup of the file archive            %7.2f s\n", fileBackup);
    std::printf("copy of the server archive into a file %7.2f s\n", copyOut);
    std::printf("backup of the server archive          %7.2f s  (%.2f x the file's backup, %.0f MB/s)\n",
                serverBackup, serverBackup / fileBackup, archiveMb / serverBackup);
    std::printf("restore into the server archive       %7.2f s  (%.0f MB/s)\n", serverRestore,
                archiveMb / serverRestore);
    return 0;
}

// Ten workstations filing pictures into one server archive at once: ten writer processes, each with its
// own connection and customer, add pictures for a minute. Then every picture is checked: none lost (each
// writer's count of filed pictures is what the archive holds for its customer), none mixed up (each
// record's blob and description are its writer's), and `morvalen-cli check` passes.
// Run: scripts/with-postgres.sh build/bench/server_writers_bench [SECONDS]

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <cstdio>
#include <vector>

#include "bench/support/BenchServer.h"
#include "bench/support/EditorOperator.h"
#include "bench/support/OpenedArchive.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

constexpr int kWriters = 10;

// A writer's own picture: a 1600 x 1200 gradient in a colour of its own.
QImage writersPicture(int writer) {
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 255 / 1600 + writer * 25) % 256, y * 255 / 1200, writer * 25));
    return picture;
}

QString description(int writer, int number) {
    return QStringLiteral("writer %1 picture %2").arg(writer).arg(number);
}

QByteArray digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// One workstation: files its picture for its customer until the time is up; prints how many it filed.
int runWriter(const QString& uri, int writer, int seconds) {
    OpenedArchive archive(uri);
    const QImage picture = writersPicture(writer);
    const QByteArray blob = PictureBlob::write(picture);
    const StoredPreview preview = PicturePreview::make(picture);
    const QDeadlineTimer deadline(seconds * 1000);
    int filed = 0;
    int failed = 0;
    while (!deadline.hasExpired()) {
        try {
            addPicture(archive.dm.ADOConnection1,
                       {writer, QStringLiteral("1403/09/26"), QStringLiteral("1403"),
                        description(writer, filed), blob, preview});
            ++filed;
        } catch (const DatabaseError& e) {
            std::fprintf(stderr, "writer %d: %s\n", writer, e.what());
            ++failed;
        }
    }
    std::printf("%d %d %s\n", filed, failed, digest(blob).toHex().constData());
    return 0;
}

// The records that the archive holds for the writer's customer and are not exactly the writer's: its
// description, and the blob whose digest it reported.
int mixedUp(DatabaseConnection& connection, int writer, const QByteArray& expected) {
    Statement records(connection,
                      QStringLiteral("select ID, description from Image_info where radif_customer = "
                                     ":P1 order by ID"));
    records.bind({{QStringLiteral("P1"), writer}});
    int wrong = 0;
    while (records.step()) {
        const qint32 id = static_cast<qint32>(records.int64(0));
        const bool ownDescription = records.value(1).toString().startsWith(description(writer, 0).chopped(1));
        if (!ownDescription || digest(ReadPictureBlob(connection, QStringLiteral("1403"), id)) != expected)
            ++wrong;
    }
    return wrong;
}

qint64 heldFor(DatabaseConnection& connection, int writer) {
    Statement count(connection, QStringLiteral("select count(*) from Image_info where radif_customer = :P1"));
    count.bind({{QStringLiteral("P1"), writer}});
    count.step();
    return count.int64(0);
}

int runBench(const QString& maintenance, int seconds) {
    const BenchDatabase database(maintenance, QStringLiteral("writers_bench"));
    createArchive(database.uri(), SystemSettings().databasePassword);
    {
        OpenedArchive archive(database.uri());
        for (int writer = 1; writer <= kWriters; ++writer)
            archive.dm.ADOConnection1.Execute(
                QStringLiteral("insert into Customer(name, family) values('writer', '%1')").arg(writer));
    }
    std::vector<std::unique_ptr<QProcess>> writers;
    QElapsedTimer clock;
    clock.start();
    for (int writer = 1; writer <= kWriters; ++writer) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers.back()->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--writer"), database.uri(), QString::number(writer), QString::number(seconds)});
    }
    OpenedArchive archive(database.uri());
    qint64 filed = 0, failed = 0, lost = 0, wrong = 0;
    for (int writer = 1; writer <= kWriters; ++writer) {
        QProcess& process = *writers[writer - 1];
        process.waitForFinished(-1);
        const QList<QByteArray> counts = process.readAllStandardOutput().trimmed().split(' ');
        const qint64 reported = counts.value(0).toLongLong();
        filed += reported;
        failed += counts.value(1).toLongLong();
        lost += reported - heldFor(archive.dm.ADOConnection1, writer);
        wrong += mixedUp(archive.dm.ADOConnection1, writer, QByteArray::fromHex(counts.value(2)));
    }
    const double elapsed = clock.elapsed() / 1000.0;
    QProcess check;
    check.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../program/morvalen-cli"),
                {QStringLiteral("check"), database.uri()});
    check.waitForFinished(-1);
    std::printf(
        "%d writers for %d s: %lld pictures filed (%.1f per second), %lld failed adds, %lld lost, %lld "
        "mixed up; check %s\n",
        kWriters, seconds, static_cast<long long>(filed), filed / elapsed, static_cast<long long>(failed),
        static_cast<long long>(lost), static_cast<long long>(wrong),
        check.exitCode() == 0 ? "clean" : check.readAllStandardError().constData());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--writer"))
        return runWriter(args[2], args[3].toInt(), args[4].toInt());
    const QString maintenance = qEnvironmentVariable("MORVALEN_TEST_POSTGRES");
    if (maintenance.isEmpty()) {
        std::puts("run beside a cluster: scripts/with-postgres.sh build/bench/server_writers_bench");
        return 2;
    }
    return runBench(maintenance, args.size() > 1 ? args[1].toInt() : 60);
}

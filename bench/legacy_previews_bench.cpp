// The previews of a legacy import: an archive of 1,000 picture records as the conversion of a legacy
// archive leaves it (records and blobs, no previews), then `morvalen-cli previews` run on it as an
// administrator runs it. Prints the records per second and how much the archive grew, in percent.
//
//     legacy_previews_bench [RECORDS [WIDTH HEIGHT]]     (1000 records of 1024 x 768 by default)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "bench/support/SyntheticArchive.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "pictures/PictureBlob.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

int argument(const QStringList& args, int index, int otherwise) {
    return args.size() > index ? args[index].toInt() : otherwise;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int records = argument(args, 1, 1000);
    const QSize size(argument(args, 2, 1024), argument(args, 3, 768));
    QTextStream out(stdout);

    const QTemporaryDir dir;
    const QString archive = dir.filePath(u"database.mdb"_qs);
    createArchive(archive, SystemSettings().databasePassword);
    fillCustomers(archive, 1);
    fillPictures(archive, 1, records, PictureBlob::write(photoLikePicture(size.width(), size.height())));
    const qint64 before = QFileInfo(archive).size();

    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    tool.start(QCoreApplication::applicationDirPath() + u"/../program/morvalen-cli"_qs,
               {u"previews"_qs, archive});
    tool.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        out << "previews failed: " << tool.readAllStandardOutput() << Qt::endl;
        return 1;
    }
    const qint64 after = QFileInfo(archive).size();
    out << QStringLiteral("%1 records of %2 x %3: %4 s, %5 records/s; archive %6 -> %7 bytes, +%8 %")
               .arg(records)
               .arg(size.width())
               .arg(size.height())
               .arg(seconds, 0, 'f', 2)
               .arg(records / seconds, 0, 'f', 1)
               .arg(before)
               .arg(after)
               .arg(100.0 * double(after - before) / double(before), 0, 'f', 2)
        << Qt::endl;
    return 0;
}

// A contact sheet of 200 pictures to PDF, from the archive's stored previews: the time from reading the
// records to the file written, and the file's size, per picture and against the previews' own bytes.
// No blob is read. Medians of a few runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/contact_sheet_bench

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench/support/BareSearch.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/ConnectionText.h"
#include "database/CustomerPictures.h"
#include "database/DatabaseConnection.h"
#include "database/YearTables.h"
#include "pictures/PicturePreview.h"
#include "print/ContactSheet.h"
#include "print/PrintedPage.h"
#include "print/SheetPictures.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

// Fills a fresh temporary archive with one customer's pictures, then repeatedly prints that
// customer's sheet to a PDF and reports time and size. The filling comes first and stays outside
// the clock; its return value, the total of preview bytes over all records, is what the PDF's size
// is divided by at the end. Each run reads the records again through the same connection.
constexpr int kPictures = 200;
constexpr int kDistinctPreviews = 10;
constexpr int kRuns = 3;

// Records whose blobs are a few bytes: a sheet that read them would show nothing.
qint64 fillArchive(DatabaseConnection& connection) {
    connection.Execute(
        QStringLiteral("insert into Customer(name, family, nf) values('مريم', 'رضايي', 'مريم رضايي')"));
    std::vector<StoredPreview> previews;
    // Widths step down from 1600 to 1240, so the previews come from pictures of different shapes;
    // i = 3 gives 1480 x 1200.
    for (int i = 0; i < kDistinctPreviews; ++i)
        previews.push_back(PicturePreview::make(photoLikePicture(1600 - 40 * i, 1200)));
    qint64 previewBytes = 0;
    for (int i = 0; i < kPictures; ++i) {
        const StoredPreview& preview = previews[static_cast<size_t>(i % kDistinctPreviews)];
        // Counted per record, not per distinct preview: each of the 10 is added 20 times, as often
        // as it is stored.
        previewBytes += preview.bytes.size();
        addPicture(connection,
                   {1, QStringLiteral("1403/05/12"), QStringLiteral("1403"),
                    QStringLiteral("عکس شماره %1 پس از درمان").arg(i + 1), QByteArray("x"), preview});
    }
    return previewBytes;
}

struct Sheet {
    double ms;
    qint64 bytes;
    int pages;
};

Sheet writeSheet(DatabaseConnection& connection, const QString& pdf) {
    QElapsedTimer clock;
    clock.start();
    int pages = 0;
    {
        // The writer lives in its own block because its destructor completes the PDF; read after
        // the block, the clock includes that work and the size is that of the whole file.
        QPdfWriter writer(pdf);
        PrintedPage::setUp(writer, QPageSize::A4);
        pages = printContactSheet(writer, {QStringLiteral("مريم رضايي"), QStringLiteral("1403/05/12")},
                                  sheetPictures(connection, picturesOf(connection, 1)),
                                  QFont(QStringLiteral("Noto Sans Arabic")));
    }
    return {double(clock.nsecsElapsed()) / 1e6, QFileInfo(pdf).size(), pages};
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("archive.mdb"));
    createArchive(archive, SystemSettings().databasePassword);
    DatabaseConnection connection;
    connection.ConnectionString = buildConnectionText(archive, SystemSettings().databasePassword);
    connection.Open();
    const qint64 previewBytes = fillArchive(connection);
    std::vector<double> times;
    Sheet sheet{};
    for (int run = 0; run < kRuns; ++run) {
        // Every run writes over the same file, so the size and page count printed below are the
        // last run's, while the time is the median.
        sheet = writeSheet(connection, dir.filePath(QStringLiteral("sheet.pdf")));
        times.push_back(sheet.ms);
    }
    const double ms = median(times);
    // MB here is 1,000,000 bytes but KB is 1024, so the two figures don't convert by a plain
    // factor of 1000.
    std::printf(
        "contact sheet of %d pictures: %.0f ms (%.1f ms a picture), %d pages, PDF %.1f MB (%.0f KB a"
        " picture, %.2f of the previews' bytes); median of %d runs\n",
        kPictures, ms, ms / kPictures, sheet.pages, double(sheet.bytes) / 1e6,
        double(sheet.bytes) / 1024 / kPictures, double(sheet.bytes) / double(previewBytes), kRuns);
    return 0;
}

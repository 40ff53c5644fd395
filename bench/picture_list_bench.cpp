// The picture-list window over real archives, offscreen:
// - a customer's photos of 12 MP and of 48 MP with their stored previews: from the release of the Down
//   key in the list to the preview painted, the key repeating as when held, against the whole blob
//   read, decoded and shown as the list did before stored previews, and against decoding the stored
//   preview's bytes alone;
// - an archive of 1,000,000 picture records: one key release in the search box for a year prefix, a
//   description prefix and the empty box (every record, with its exact count), against the same
//   SQLite statements stepped bare, and the heap that a listing of every record holds.
// Run: build/bench/picture_list_bench, or build/bench/picture_list_bench photos for the photos alone.
#include <malloc.h>
#include <sqlite3.h>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "bench/support/BareSearch.h"
#include "bench/support/PreviewedArchive.h"
#include "bench/support/SyntheticArchive.h"
#include "bench/support/SyntheticPhoto.h"
#include "database/ArchiveFile.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureView.h"
#include "pictures/UnitImages.h"
#include "session/UnitLogin.h"

using namespace morvalen;

namespace {

constexpr int pictures = 6;
constexpr int records = 1000000;
constexpr int repetitions = 15;
// A held key repeats 25 times a second, the X server's default.
constexpr int keyRepeatInterval = 40;

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void sendKey(QWidget* widget, QEvent::Type type, int key, const QString& text = QString()) {
    QKeyEvent event(type, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

// The event loop run for a while, as it runs between a held key's repeats.
void runEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A program folder whose local archive the generator fills; the program logs in to it.
class ArchiveRun {
public:
    explicit ArchiveRun(const std::function<void(const QString&)>& fill) {
        QDir().mkpath(folder.path() + QStringLiteral("/DataBase"));
        archive = folder.path() + QStringLiteral("/DataBase/database.mdb");
        createArchive(archive, SystemSettings().databasePassword);
        fill(archive);
        program = std::make_unique<Program>(
            seams.environment(folder.path() + QLatin1Char('/'), QDate::currentDate()));
        program->FormLogin->BitBtn1Click();
        program->session.ID_Customer = 1;
        program->FormImages->show();
    }

    QTemporaryDir folder;
    QString archive;
    PlatformSeams seams;
    std::unique_ptr<Program> program;
};

// The preview box's picture, as the list showed it before stored previews: the whole blob read and
// decoded on the UI thread, then fitted and painted.
void showWholeBlob(PictureView& view, sqlite3_stmt* read, qint32 record) {
    sqlite3_bind_int(read, 1, record);
    sqlite3_step(read);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
    QByteArray blob(bytes, sqlite3_column_bytes(read, 0));
    sqlite3_reset(read);
    QBuffer stream(&blob);
    stream.open(QIODevice::ReadOnly);
    if (!view.LoadFromStreamAll(stream))
        std::puts("the whole-blob preview found no picture");
    view.FitToWidth();
    view.FitToHeight();
    view.viewport()->repaint();
}

// Stepping with Down (and back with Up) through a customer's photos of width x height, each with its
// stored preview, the key repeating as when held: key release to painted, against the whole blob read,
// decoded and shown as before, and against decoding the stored preview's bytes alone.
void previewAfterDownKey(int width, int height) {
    const QImage photo = photoLikePicture(width, height);
    const QByteArray blob = PictureBlob::write(photo);
    const StoredPreview preview = PicturePreview::make(photo);
    ArchiveRun run([&](const QString& archive) {
        fillPictures(archive, 1, pictures, blob);
        fillPreviews(archive, preview.bytes, width, height);
    });
    TFormImages& form = *run.program->FormImages;
    form.DBGrid1->setFocus();
    PictureView before;
    before.resize(form.ImageEnDBVect1->size());
    before.show();

    sqlite3* db = nullptr;
    sqlite3_open_v2(run.archive.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "select fldfile from \"1400\" where radif_info=? order by id", -1, &read, nullptr);

    std::vector<double> ours;
    std::vector<double> wholeBlob;
    std::vector<double> previewAlone;
    for (int i = 0; i < repetitions; ++i) {
        const int key = i % (2 * (pictures - 1)) < pictures - 1 ? Qt::Key_Down : Qt::Key_Up;
        sendKey(form.DBGrid1, QEvent::KeyPress, key);
        ours.push_back(milliseconds([&] {
            sendKey(form.DBGrid1, QEvent::KeyRelease, key);
            form.ImageEnDBVect1->viewport()->repaint();
        }));
        runEventsFor(keyRepeatInterval);
        const qint32 record = run.program->session.ID_info;
        wholeBlob.push_back(milliseconds([&] { showWholeBlob(before, read, record); }));
        previewAlone.push_back(milliseconds([&] {
            if (!PicturePreview::read(preview.bytes))
                std::puts("the stored preview does not decode");
        }));
        QCoreApplication::processEvents();
        if (form.ImageEnDBVect1->isDecoding() || form.ImageEnDBVect1->hasFullPicture())
            std::puts("the list decoded a whole blob on Down");
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    std::printf(
        "preview of a %d x %d photo (blob %.1f MB, preview %.0f kB), %d photos: key release to painted "
        "%.1f ms; whole blob read, decoded and shown %.1f ms (ratio %.3f); preview bytes decoded alone "
        "%.1f ms (ratio %.2f)\n",
        width, height, blob.size() / 1e6, preview.bytes.size() / 1e3, pictures, median(ours),
        median(wholeBlob), median(ours) / median(wholeBlob), median(previewAlone),
        median(ours) / median(previewAlone));
}

void searchOverAMillionRecords() {
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    ArchiveRun run(
        [&](const QString& archive) { fillPictureRecords(archive, records, PictureBlob::write(tiny)); });
    TFormImages& form = *run.program->FormImages;

    struct Case {
        const char* what;
        QString typed;
    };
    const Case cases[] = {{"year prefix", QStringLiteral("1402/0")},
                          {"description", QStringLiteral("قرارداد 12")},
                          {"empty box", QString()}};
    BareCascade bareSearch(run.archive,
                           {"select rowid from Image_info where DDate_fold like ? escape '\\'",
                            "select rowid from Image_info where Description_fold like ? escape '\\'"});
    std::printf("%d picture records; median of %d key releases\n", records, repetitions);
    for (const Case& c : cases) {
        std::vector<double> ours;
        std::vector<double> bare;
        for (int i = 0; i < repetitions; ++i) {
            form.Edit1->setText(c.typed);
            ours.push_back(milliseconds(
                [&] { sendKey(form.Edit1, QEvent::KeyRelease, Qt::Key_unknown, c.typed.right(1)); }));
            bare.push_back(bareSearch.searchMs(c.typed));
        }
        std::printf("%-12s rows %7d  key release %8.2f ms  bare statements %8.2f ms  ratio %.2f\n", c.what,
                    form.DBGrid1->model()->rowCount(), median(ours), median(bare),
                    median(ours) / median(bare));
    }

    // The heap held by a listing of every record, measured from a closed list.
    Query& list = run.program->DM->Query_imageinfo;
    list.Close();
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    form.Edit1->setText(QString());
    sendKey(form.Edit1, QEvent::KeyRelease, Qt::Key_Backspace);
    form.DBGrid1->viewport()->repaint();
    const size_t after = mallinfo2().uordblks;
    std::printf("listing every record (%d rows) holds %.1f MB of heap\n", list.RecordCount(),
                static_cast<double>(after - before) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    previewAfterDownKey(4000, 3000);
    previewAfterDownKey(8000, 6000);
    if (argc < 2 || QByteArrayView(argv[1]) != "photos")
        searchOverAMillionRecords();
    return 0;
}

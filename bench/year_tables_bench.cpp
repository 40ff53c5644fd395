// Filing and reading a picture through the data module's datasets, against the bare SQLite
// statements that do the same work, on an archive whose yearly table holds 200 pictures of 1 MB.
// Compare AddPicture with BareAdd and ReadPictureBlob with BareRead.
// Run: build/bench/year_tables_bench

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "database/ArchiveFile.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

// Also the range of picture IDs that the reading benchmarks cycle through.
constexpr int storedPictures = 200;
constexpr int blobBytes = 1 << 20;

// Random bytes cannot be compressed, and the fixed seed repeats them in each run. The fill works
// in 32-bit words, so blobBytes must stay a multiple of 4.
QByteArray randomBlob() {
    QByteArray blob(blobBytes, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(blob.data()), blob.size() / 4);
    return blob;
}

// An archive with a full yearly table, opened as the program opens it.
struct FilledArchive {
    // The members below are ready before this body runs, in the order of their declaration. They
    // go in reverse, so the data module is destroyed before the folder that holds its file.
    FilledArchive() {
        const QString path = folder.filePath(QStringLiteral("database.mdb"));
        createArchive(path, SystemSettings().databasePassword);
        dm.OpenDataBase({1, path}, QString());
        // The readers ask for IDs 1 to 200, which counts on these pictures being the first in a
        // new archive.
        for (int i = 0; i < storedPictures; ++i)
            addPicture(dm.ADOConnection1,
                       {1, QStringLiteral("1400/01/01"), QStringLiteral("1400"), QStringLiteral("x"), blob});
    }

    QTemporaryDir folder;
    TDM dm{SystemSettings().databasePassword};
    QByteArray blob = randomBlob();
};

FilledArchive& archive() {
    // Built on the first call and shared by all four benchmarks. Each calls it before its timing
    // loop, so the filling is not measured.
    static FilledArchive filled;
    return filled;
}

void AddPicture(benchmark::State& state) {
    FilledArchive& a = archive();
    for (auto _ : state)
        benchmark::DoNotOptimize(addPicture(
            a.dm.ADOConnection1,
            {1, QStringLiteral("1400/01/01"), QStringLiteral("1400"), QStringLiteral("x"), a.blob}));
    state.SetBytesProcessed(state.iterations() * blobBytes);
}

void BareAdd(benchmark::State& state) {
    FilledArchive& a = archive();
    sqlite3* db = a.dm.ADOConnection1.handle();
    for (auto _ : state) {
        // Both inserts share one transaction, so each picture costs a single commit.
        Transaction transaction(a.dm.ADOConnection1);
        // Both statements are prepared anew in each iteration, so preparing them is part of the
        // measured time, unlike in BareRead.
        Statement record(
            db, QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName, Description)"
                               " values(1, '1400/01/01', '1400', 'x')"));
        record.step();
        Statement blob(db, QStringLiteral("insert into \"1400\"(radif_info, fldfile) values(?, ?)"));
        // Must be read before the blob insert runs, which would replace it with the blob row's own
        // ID.
        blob.bind(1, static_cast<qint64>(sqlite3_last_insert_rowid(db)));
        blob.bind(2, a.blob);
        blob.step();
        transaction.commit();
    }
    state.SetBytesProcessed(state.iterations() * blobBytes);
}

void ReadPictureBlob(benchmark::State& state) {
    FilledArchive& a = archive();
    qint32 ID = 0;
    for (auto _ : state) {
        // Steps through 1 to 200 and starts over: 0 gives 1, 199 gives 200, 200 gives 1. Pictures
        // added by the other benchmarks are not read.
        ID = ID % storedPictures + 1;
        benchmark::DoNotOptimize(ReadPictureBlob(a.dm.ADOConnection1, QStringLiteral("1400"), ID));
    }
    state.SetBytesProcessed(state.iterations() * blobBytes);
}

void BareRead(benchmark::State& state) {
    FilledArchive& a = archive();
    Statement read(a.dm.ADOConnection1.handle(),
                   QStringLiteral("select fldfile from \"1400\" where radif_info=? order by ID limit 1"));
    qint32 ID = 0;
    for (auto _ : state) {
        ID = ID % storedPictures + 1;
        read.bind(1, ID);
        read.step();
        // The value is taken out while the row is still current; the reset below ends the row and
        // lets the next ID be bound.
        benchmark::DoNotOptimize(read.value(0).toByteArray());
        read.reset();
    }
    state.SetBytesProcessed(state.iterations() * blobBytes);
}

}  // namespace

// The fixed count bounds the growth of the shared archive: 100 iterations add about 100 MB to the
// yearly table.
BENCHMARK(AddPicture)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BareAdd)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPictureBlob)->Unit(benchmark::kMillisecond);
BENCHMARK(BareRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Takes the benchmark library's own flags out of the arguments before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Throughput and peak memory of streaming every blob of a legacy archive through the Jet reader.
// Peak memory is the process's VmHWM: its growth over the whole run, however many blobs pass,
// must stay near one piece of a blob plus a constant.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

#include "bench/support/PeakMemory.h"
#include "legacy/JetFile.h"

using namespace morvalen;

namespace {

const QString kArchive = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                         u"/../tests/fixtures/legacy/archive-jet4-large-blobs.mdb"_qs;

double startPeakMiB = 0;

void readEveryBlob(benchmark::State& state) {
    qint64 bytes = 0;
    qint64 blobs = 0;
    qint64 largestBlob = 0;
    for (auto _ : state) {
        const JetFile file(kArchive);
        JetTable table = file.table(u"1400"_qs);
        const int blob = table.columnIndex(u"fldfile"_qs);
        while (table.next()) {
            qint64 blobBytes = 0;
            table.readLongBinary(blob, [&](QByteArrayView piece) {
                benchmark::DoNotOptimize(piece.data());
                blobBytes += piece.size();
            });
            bytes += blobBytes;
            largestBlob = std::max(largestBlob, blobBytes);
            ++blobs;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["blobs"] = double(blobs);
    state.counters["largest_blob_MiB"] = double(largestBlob) / (1 << 20);
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["peak_growth_MiB"] = peakResidentMiB() - startPeakMiB;
}
BENCHMARK(readEveryBlob)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!QFile::exists(kArchive))
        return 1;
    startPeakMiB = peakResidentMiB();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

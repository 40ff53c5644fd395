// Throughput and peak memory of converting a legacy archive with large blobs into an archive of ours.
// Throughput counts the bytes of the legacy file. Peak memory is the process's VmHWM, reset before each
// conversion: its growth must stay near one piece of a blob plus a constant, whatever the number and
// size of the blobs. The last benchmark runs the conversion as the login does, in a child process;
// child_peak_MiB is that child's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/support/PeakMemory.h"
#include "database/PasswordHash.h"
#include "legacy/ArchiveConversion.h"
#include "legacy/ConversionCheck.h"
#include "legacy/LegacyConversion.h"
#include "seams/ProgressDisplay.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

const QString kFixtures =
    QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../tests/fixtures/legacy/"_qs;

void resetPeak() {
    QFile clear(u"/proc/self/clear_refs"_qs);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

const NewArchiveSettings& newArchiveSettings() {
    static const NewArchiveSettings settings{SystemSettings().databasePassword, hashPassword(QString())};
    return settings;
}

void convertInProcess(benchmark::State& state, const QString& fixture, bool verify) {
    const QString legacy = kFixtures + fixture;
    const QTemporaryDir dir;
    const QString archive = dir.filePath(u"new.mdb"_qs);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeConvertedArchive(archive);
        resetPeak();
        const double before = peakResidentMiB();
        state.ResumeTiming();
        const ConversionSummary summary =
            convertLegacyArchive(legacy, archive, newArchiveSettings(), [](qint64, qint64) {});
        if (verify)
            verifyConvertedArchive(archive, summary, [](qint64, qint64) {});
        growth = std::max(growth, peakResidentMiB() - before);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(legacy).size());
    state.counters["peak_growth_MiB"] = growth;
}

void convertLargeBlobs(benchmark::State& state) {
    convertInProcess(state, u"archive-jet4-large-blobs.mdb"_qs, false);
}
void convertAndVerifyLargeBlobs(benchmark::State& state) {
    convertInProcess(state, u"archive-jet4-large-blobs.mdb"_qs, true);
}
void convertAndVerifySmallBlobs(benchmark::State& state) {
    convertInProcess(state, u"archive-jet4.mdb"_qs, true);
}

class NoWindow : public ProgressWindow, public ProgressDisplay {
public:
    void showWhile(const std::function<void(ProgressDisplay&)>& work) override { work(*this); }
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override {}
};

// As the login converts: the child imports and checks, this process checks again and renames.
void convertInPlaceThroughTheTool(benchmark::State& state) {
    const QString tool = QCoreApplication::applicationDirPath() + u"/../program/morvalen-cli"_qs;
    const QString fixture = kFixtures + u"archive-jet4-large-blobs.mdb"_qs;
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"database.mdb"_qs);
    NoWindow window;
    LegacyConversion conversion(tool, window);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(fixture, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        state.ResumeTiming();
        QFile::remove(conversion.convert(path, QString()));
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.SetBytesProcessed(state.iterations() * QFileInfo(fixture).size());
    state.counters["child_peak_MiB"] = double(children.ru_maxrss) / 1024;
}

BENCHMARK(convertLargeBlobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(convertAndVerifyLargeBlobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(convertAndVerifySmallBlobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(convertInPlaceThroughTheTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (!QFile::exists(kFixtures + u"archive-jet4-large-blobs.mdb"_qs))
        return 1;
    newArchiveSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

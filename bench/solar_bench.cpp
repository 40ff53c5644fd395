/*
 * Times the conversion of solar dates to day numbers and back, with a plain year-by-year sum as
 * the yardstick for encoding. The benchmarks share one table of 4096 dates, built on first use and
 * then reused. Decoding gets its input by encoding that table before its timed loop starts.
 */
#include "solar/SolarDate.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace morvalen;

namespace {

struct SolarDay {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
};

// Valid dates spread evenly over years 3 to 3499.
const std::vector<SolarDay>& spreadOfDates() {
    static const std::vector<SolarDay> dates = [] {
        // The fixed seed repeats the same sequence on each run, which keeps runs comparable.
        std::mt19937 random(1400);
        std::uniform_int_distribution<std::int32_t> years(3, 3499), months(1, 12);
        std::vector<SolarDay> result(4096);
        for (SolarDay& d : result) {
            d.year = years(random);
            d.month = months(random);
            // The day is drawn last, because its upper limit depends on the year and month already
            // drawn.
            d.day =
                std::uniform_int_distribution<std::int32_t>(1, DaysOfMonthsofyear(d.year, d.month))(random);
        }
        return result;
    }();
    return dates;
}

// The day count by its definition: the lengths of all earlier years summed one by one.
double summingEncode(std::int32_t year, std::int32_t month, std::int32_t day) {
    std::int64_t days = 0;
    // The cost grows with the year: year 3 adds two lengths, year 3499 adds 3498.
    for (std::int32_t y = 1; y < year; ++y)
        days += isleap_solar(y) ? 366 : 365;
    return static_cast<double>(days + DaysToMonth[dkSolar][month - 1] + day - dif);
}

// The encoder is a template argument, so both are timed by the same loop without a function
// pointer chosen at run time.
template <double (*Encode)(std::int32_t, std::int32_t, std::int32_t)>
void encodeSpread(benchmark::State& state) {
    const auto& dates = spreadOfDates();
    std::size_t i = 0;
    for (auto _ : state) {
        const SolarDay& d = dates[i++ % dates.size()];
        benchmark::DoNotOptimize(Encode(d.year, d.month, d.day));
    }
}

void BM_ENcode_solardate0(benchmark::State& state) {
    encodeSpread<ENcode_solardate0>(state);
}

void BM_SummingEncode(benchmark::State& state) {
    encodeSpread<summingEncode>(state);
}

void BM_DEcode_solardate0(benchmark::State& state) {
    std::vector<std::int32_t> dayNumbers;
    for (const SolarDay& d : spreadOfDates())
        dayNumbers.push_back(static_cast<std::int32_t>(ENcode_solardate0(d.year, d.month, d.day)));
    std::size_t i = 0;
    std::int32_t year = 0, month = 0, day = 0;
    for (auto _ : state) {
        DEcode_solardate0(dayNumbers[i++ % dayNumbers.size()], year, month, day);
        // Without these the compiler could drop the decoding, as nothing else reads its results.
        benchmark::DoNotOptimize(year);
        benchmark::DoNotOptimize(month);
        benchmark::DoNotOptimize(day);
    }
}

}  // namespace

BENCHMARK(BM_ENcode_solardate0);
BENCHMARK(BM_DEcode_solardate0);
BENCHMARK(BM_SummingEncode);

BENCHMARK_MAIN();

/*
 * Checks the conversion between solar dates, day numbers and Gregorian dates from several sides:
 * fixed examples, a year-by-year sum, and a round trip over every day of years 3 to 3499. Day
 * number 0 is 30 December 1899, and earlier days are negative. The helpers encoded and decoded
 * wrap the functions that work through reference parameters, so that tests can compare whole
 * dates. Further tests cover leap years, month steps, the date texts, today's date and input
 * outside the accepted range.
 */
#include "solar/SolarDate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

using namespace morvalen;

namespace {

// Only the three solar numbers, so that dates can be compared without the derived fields of
// Tsolardatetype.
struct SolarDay {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
};

bool operator==(const SolarDay& a, const SolarDay& b) {
    return std::tie(a.year, a.month, a.day) == std::tie(b.year, b.month, b.day);
}

// googletest finds this by argument-dependent lookup and prints a failed comparison as 1400/8/6
// instead of raw bytes.
void PrintTo(const SolarDay& d, std::ostream* os) {
    *os << d.year << '/' << d.month << '/' << d.day;
}

SolarDay decoded(std::int32_t dayNumber) {
    SolarDay d{};
    DEcode_solardate0(dayNumber, d.year, d.month, d.day);
    return d;
}

// Sets the three solar fields only. ENcode_solardate fills in the rest from them, such as code,
// the Gregorian year2, month2 and day2, the weekday and the texts.
Tsolardatetype encoded(SolarDay d) {
    Tsolardatetype date;
    date.year = d.year;
    date.month = d.month;
    date.day = d.day;
    ENcode_solardate(date);
    return date;
}

// Its daysTo gives the day number of a Gregorian date, as 44276 for 21 March 2021.
const QDate DayZero(1899, 12, 30);

}  // namespace

TEST(SolarDate, EncodesDecodesAndNamesTheEdgeDays) {
    struct Case {
        SolarDay solar;
        double dayNumber;
        QDate gregorian;
        int weekday;
        QString dayName;
    };
    // Pairs of rows straddle a year's end: 1399 and 1403 are leap and end on day 30, while 1404
    // ends on day 29. Weekdays run from 1 for Saturday to 7 for Friday, so 20 March 2021, a
    // Saturday, is 1. The last rows reach day zero, negative numbers and the far future.
    const Case cases[] = {
        {{1399, 12, 30}, 44275, {2021, 3, 20}, 1, u"شنبه"_qs},
        {{1400, 1, 1}, 44276, {2021, 3, 21}, 2, u"یک شنبه"_qs},
        {{1403, 12, 30}, 45736, {2025, 3, 20}, 6, u"پنج شنبه"_qs},
        {{1404, 1, 1}, 45737, {2025, 3, 21}, 7, u"جمعه"_qs},
        {{1404, 12, 29}, 46101, {2026, 3, 20}, 7, u"جمعه"_qs},
        {{1405, 1, 1}, 46102, {2026, 3, 21}, 1, u"شنبه"_qs},
        {{1400, 8, 6}, 44497, {2021, 10, 28}, 6, u"پنج شنبه"_qs},
        {{1478, 12, 30}, 73129, {2100, 3, 20}, 1, u"شنبه"_qs},
        {{1479, 1, 1}, 73130, {2100, 3, 21}, 2, u"یک شنبه"_qs},
        {{1278, 10, 9}, 0, {1899, 12, 30}, 1, u"شنبه"_qs},
        {{10, 1, 12}, -463400, {631, 4, 2}, 1, u"شنبه"_qs},
        {{3, 1, 1}, -465968, {624, 3, 21}, 2, u"یک شنبه"_qs},
        {{3499, 12, 29}, 811283, {4121, 3, 19}, 5, u"چهار شنبه"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gregorian.toString(Qt::ISODate).toStdString());
        const Tsolardatetype date = encoded(c.solar);
        EXPECT_EQ(date.code, c.dayNumber);
        EXPECT_EQ(ENcode_solardate0(c.solar.year, c.solar.month, c.solar.day), c.dayNumber);
        EXPECT_EQ(decoded(static_cast<std::int32_t>(c.dayNumber)), c.solar);
        EXPECT_EQ(QDate(date.year2, date.month2, date.day2), c.gregorian);
        EXPECT_EQ(date.dayOfWeekShamsi, c.weekday);
        EXPECT_EQ(date.dayNameShamsi, c.dayName);
        // fixedays counts from 0 where dayOfWeekShamsi counts from 1, so it equals the days since
        // Saturday.
        EXPECT_EQ(fixedays(date), c.weekday - 1);
        EXPECT_EQ(date.kind, dkSolar);
    }
    // Year 3 starts at -465968, which is 730 days later: years 1 and 2 are both common, with 365
    // days each.
    EXPECT_EQ(ENcode_solardate0(1, 1, 1), -466698);
    // The day is not limited to the month's length. Day 32 of a month of 31 runs on into the first
    // of the next, whereas a month out of range throws.
    EXPECT_EQ(ENcode_solardate0(1400, 1, 32), ENcode_solardate0(1400, 2, 1));
}

TEST(SolarDate, GivesTheTextsOfADate) {
    const Tsolardatetype date = encoded({1400, 8, 6});
    EXPECT_EQ(date.str1, u"1400/08/06"_qs);
    EXPECT_EQ(date.str1_full, u"6 آبان ماه 1400"_qs);
    EXPECT_EQ(date.str2, u"2021/10/28"_qs);
    EXPECT_EQ(date.str2_full, u"28 October 2021"_qs);
    EXPECT_EQ(date.monthNameShamsi, u"آبان"_qs);
    EXPECT_EQ(date.dayNameShamsi, u"پنج شنبه"_qs);

    // Padding goes to two digits and never cuts, so 7 becomes 07 and 1400 stays as it is.
    const std::pair<int, QString> padded[] = {
        {0, u"00"_qs}, {7, u"07"_qs}, {12, u"12"_qs}, {1400, u"1400"_qs}};
    for (const auto& [value, text] : padded)
        EXPECT_EQ(inttostrpluszero(value), text);
}

TEST(SolarDate, LeapYearsFollowTheCycleTableThenThe33YearRule) {
    // Leap years are four years apart, except for the five-year steps that lead to 1313, 1346,
    // 1375, 1408, 1441 and 1478.
    const std::vector<std::int32_t> expected{
        1300, 1304, 1308, 1313, 1317, 1321, 1325, 1329, 1333, 1337, 1341, 1346, 1350, 1354, 1358, 1362, 1366,
        1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436,
        1441, 1445, 1449, 1453, 1457, 1461, 1465, 1469, 1473, 1478, 1482, 1486, 1490, 1494, 1498};
    std::vector<std::int32_t> leapYears;
    for (std::int32_t year = 1300; year <= 1500; ++year)
        if (isleap_solar(year))
            leapYears.push_back(year);
    EXPECT_EQ(leapYears, expected);

    // The first cycle, and the years before it, which count from its start.
    for (std::int32_t year : {-4, 0, 4, 9})
        EXPECT_TRUE(isleap_solar(year)) << year;
    for (std::int32_t year : {-3, 1, 8})
        EXPECT_FALSE(isleap_solar(year)) << year;

    // Cycles of 33 years hold 8 leap years, of 29 years 7, of 37 years 9; the first, 9 years, holds 2.
    const std::map<int, int> leapsPerCycleLength{{9, 2}, {29, 7}, {33, 8}, {37, 9}};
    // Each entry starts a cycle that ends just before the next entry, so the last one only closes
    // the cycle before it. A cycle of a length not in the map makes at throw, which fails the
    // test.
    for (std::size_t j = 0; j + 1 < SolarLeapYears.size(); ++j) {
        int leaps = 0;
        for (std::int32_t year = SolarLeapYears[j]; year < SolarLeapYears[j + 1]; ++year)
            leaps += isleap_solar(year);
        EXPECT_EQ(leaps, leapsPerCycleLength.at(SolarLeapYears[j + 1] - SolarLeapYears[j]))
            << "cycle starting " << SolarLeapYears[j];
    }

    EXPECT_EQ(DaysOfMonthsofyear(1403, 12), 30);
    EXPECT_EQ(DaysOfMonthsofyear(1404, 12), 29);
    EXPECT_EQ(DaysOfMonthsofyear(1404, 6), 31);
    EXPECT_EQ(DaysOfMonthsofyear(1404, 7), 30);
}

// The day count as defined: the lengths of all earlier years summed one by one.
TEST(SolarDate, EncodingMatchesTheYearByYearSum) {
    // Stays 0 until year 1 has been passed, so years -3 to 0 are expected to start on the same day
    // number as year 1, which is 1 - dif or -466698. A year's length is added after its checks, so
    // the sum holds earlier years only.
    std::int64_t daysOfEarlierYears = 0;
    for (std::int32_t year = -3; year <= 20000; ++year) {
        const double firstDay = static_cast<double>(daysOfEarlierYears + 1 - dif);
        ASSERT_EQ(ENcode_solardate0(year, 1, 1), firstDay) << "year " << year;
        // Eleven months come before the twelfth, six of 31 days and five of 30, which makes 336;
        // day 29 lies 28 days after the first.
        ASSERT_EQ(ENcode_solardate0(year, 12, 29), firstDay + 336 + 28) << "year " << year;
        if (year >= 1)
            daysOfEarlierYears += isleap_solar(year) ? 366 : 365;
    }
}

TEST(SolarDate, DecodingInvertsEncodingForEveryDayOfYears3To3499) {
    // One less than the first day, so that the first pass meets the same check as the others. Day
    // numbers must rise by exactly one across every month and year end, which a round trip alone
    // would not show.
    double previous = ENcode_solardate0(3, 1, 1) - 1;
    for (std::int32_t year = 3; year <= 3499; ++year) {
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t day = 1; day <= DaysOfMonthsofyear(year, month); ++day) {
                const double dayNumber = ENcode_solardate0(year, month, day);
                ASSERT_EQ(dayNumber, previous + 1) << year << '/' << month << '/' << day;
                ASSERT_EQ(decoded(static_cast<std::int32_t>(dayNumber)), (SolarDay{year, month, day}));
                previous = dayNumber;
            }
        }
    }
}

TEST(SolarDate, DaysBeforeYear3DecodeToADateThatEncodesBack) {
    // Only the way back is checked, because the years before 1 share day numbers and a decoded
    // date need not be unique. The range runs on into year 3, which starts at -465968.
    for (std::int32_t dayNumber = -468000; dayNumber < -465900; ++dayNumber) {
        const SolarDay d = decoded(dayNumber);
        ASSERT_EQ(ENcode_solardate0(d.year, d.month, d.day), dayNumber);
    }
}

TEST(SolarDate, StepsOneMonth) {
    struct Case {
        void (*step)(Tsolardatetype&);
        SolarDay from;
        SolarDay to;
    };
    // The day is cut to the length of the new month, as 1400/6/31 becomes 1400/7/30, but is not
    // moved to the month's end, as 1400/12/29 becomes 1401/1/29. The last row starts from day 30
    // of a common year's twelfth month, which that year lacks, and still steps back.
    const Case cases[] = {
        {addmonth, {1400, 6, 31}, {1400, 7, 30}},   {addmonth, {1402, 11, 30}, {1402, 12, 29}},
        {addmonth, {1403, 11, 30}, {1403, 12, 30}}, {addmonth, {1400, 12, 29}, {1401, 1, 29}},
        {addmonth, {1400, 3, 31}, {1400, 4, 31}},   {decmonth, {1400, 1, 31}, {1399, 12, 30}},
        {decmonth, {1401, 1, 31}, {1400, 12, 29}},  {decmonth, {1401, 1, 30}, {1400, 12, 29}},
        {decmonth, {1400, 5, 31}, {1400, 4, 31}},   {decmonth, {1400, 12, 30}, {1400, 11, 30}},
    };
    for (const Case& c : cases) {
        Tsolardatetype date = encoded(c.from);
        const Tsolardatetype before = date;
        c.step(date);
        EXPECT_EQ((SolarDay{date.year, date.month, date.day}), c.to);
        // Only decmonth re-encodes; addmonth leaves that to the caller.
        const Tsolardatetype expected = c.step == decmonth ? encoded(c.to) : before;
        EXPECT_EQ(date.code, expected.code);
        EXPECT_EQ(date.str1, expected.str1);
    }
}

TEST(SolarDate, TodayIsTheGivenOrCurrentLocalDate) {
    Tsolardatetype date;
    shamsi_now(date, QDate(2021, 3, 21));
    EXPECT_EQ((SolarDay{date.year, date.month, date.day}), (SolarDay{1400, 1, 1}));
    EXPECT_EQ(date.code, 44276);
    EXPECT_EQ(date.str1, u"1400/01/01"_qs);
    EXPECT_EQ(date.str2, u"2021/03/21"_qs);

    // Midnight may pass during the call, so the date read before it and the one read after it are
    // both accepted.
    const QDate before = QDate::currentDate();
    shamsi_now(date);
    const QDate after = QDate::currentDate();
    const QDate gregorian(date.year2, date.month2, date.day2);
    EXPECT_TRUE(gregorian == before || gregorian == after) << gregorian.toString().toStdString();
    EXPECT_EQ(date.code, DayZero.daysTo(gregorian));
    EXPECT_EQ(decoded(static_cast<std::int32_t>(date.code)), (SolarDay{date.year, date.month, date.day}));
}

TEST(SolarDate, RejectsWhatWouldReadOutsideItsTables) {
    EXPECT_THROW(ENcode_solardate0(1400, 0, 1), std::out_of_range);
    EXPECT_THROW(ENcode_solardate0(1400, 13, 1), std::out_of_range);
    EXPECT_THROW(DaysOfMonthsofyear(1400, 13), std::out_of_range);
    Tsolardatetype date;
    // A null date that is passed in is refused; leaving the argument out means today.
    EXPECT_THROW(shamsi_now(date, QDate()), std::out_of_range);

    // Starts from a date with weekday 6, so the 1 expected on the first pass must come from
    // combine itself.
    date = encoded({1400, 8, 6});
    // None of these fits an integer, and C++ leaves such a conversion undefined, so combine has to
    // catch them before it derives a weekday. They all end as weekday 1.
    for (double unusable :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        date.code = unusable;
        combine(date);
        EXPECT_EQ(date.dayOfWeekShamsi, 1) << unusable;
    }
}

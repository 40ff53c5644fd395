/*
 * Converts between solar dates and day numbers and derives the texts, weekday and Gregorian fields
 * of a date. Both directions rest on daysBeforeYear, which reads a compile-time table up to the
 * year after the last cycle start and a 33-year formula beyond it. ENcode_solardate computes the
 * code first and then lets combine build the texts from it. The functions keep no changing shared
 * state; results go back through the return value or the caller's record.
 */
#include "solar/SolarDate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace morvalen {

namespace {

constexpr std::int32_t LastCycleStart = SolarLeapYears.back();
constexpr std::int64_t DaysIn33Years = 33 * 365 + SolarLeapResiduesMod33.size();
// 12 Farvardin of year 10, a Saturday: weekdays count from here.
constexpr TDate WeekdayReference = -463400;
// Julian day of day number 0, 30 December 1899.
constexpr qint64 JulianDayOfDayZero = 2415019;

constexpr bool isLeapYear(std::int32_t year) {
    // Beyond the table, 1482 is leap because 1482 % 33 is 30. Within it, 1403 lies 28 years after
    // cycle start 1375 and is leap; 1407 lies 32 years after it but directly before cycle start
    // 1408, so it is not.
    if (year > LastCycleStart)
        return std::count(SolarLeapResiduesMod33.begin(), SolarLeapResiduesMod33.end(), year % 33) > 0;
    const auto next = std::upper_bound(SolarLeapYears.begin(), SolarLeapYears.end(), year);
    // A year before the first cycle start has no entry in front of it, so the first one is used
    // instead of reading before the array.
    const std::int32_t cycleStart = next == SolarLeapYears.begin() ? SolarLeapYears.front() : *(next - 1);
    const bool lastBeforeNextCycle = next != SolarLeapYears.end() && *next - year <= 1;
    return (year - cycleStart) % 4 == 0 && !lastBeforeNextCycle;
}

// Days of the years 1 .. Y - 1, summed once at compile time for every Y up to the year after the last
// cycle start.
constexpr std::int32_t TabulatedYears = LastCycleStart + 1;
constexpr auto DaysBeforeTabulatedYear = [] {
    std::array<std::int32_t, TabulatedYears + 1> days{};
    for (std::int32_t year = 2; year <= TabulatedYears; ++year)
        days[year] = days[year - 1] + (isLeapYear(year - 1) ? 366 : 365);
    return days;
}();

// Leap years among 1 .. n under the 33-year rule.
std::int64_t leapsUnderResidueRule(std::int64_t n) {
    // Whole 33-year blocks give 8 leap years each, and the remainder adds the residues up to n %
    // 33. For n = 1482 that is 44 * 8 + 8 = 360.
    const auto residuesUpTo =
        std::upper_bound(SolarLeapResiduesMod33.begin(), SolarLeapResiduesMod33.end(), n % 33);
    return std::ssize(SolarLeapResiduesMod33) * (n / 33) + (residuesUpTo - SolarLeapResiduesMod33.begin());
}

// Days of the years 1 .. year - 1; none for year 1 and earlier.
std::int64_t daysBeforeYear(std::int64_t year) {
    if (year <= 1)
        return 0;
    if (year <= TabulatedYears)
        return DaysBeforeTabulatedYear[year];
    // Only the leap years after the table's end are added: the count up to year - 1 less the count
    // up to 1478.
    return DaysBeforeTabulatedYear[TabulatedYears] + 365 * (year - TabulatedYears) +
           leapsUnderResidueRule(year - 1) - leapsUnderResidueRule(TabulatedYears - 1);
}

void checkMonth(std::int32_t month) {
    if (month < 1 || month > 12)
        throw std::out_of_range("solar month out of range 1-12");
}

// 1 = Saturday ... 7 = Friday; 1 when the day number is not a usable number.
std::uint8_t weekdayOf(TDate code) {
    const TDate daysFromReference = std::trunc(code - WeekdayReference);
    // The negated comparison also catches NaN, which fails every comparison; the bound keeps the
    // cast to 64 bits within range.
    if (!(std::abs(daysFromReference) < 0x1p53))
        return 1;
    const auto days = static_cast<std::int64_t>(daysFromReference);
    // C++ remainders take the sign of the dividend, so 7 is added first: one day before the
    // reference gives -1, then 6, then 7, a Friday.
    return static_cast<std::uint8_t>((days % 7 + 7) % 7 + 1);
}

QString datePattern(std::int32_t year, std::int32_t month, std::int32_t day) {
    return inttostrpluszero(year) + u'/' + inttostrpluszero(month) + u'/' + inttostrpluszero(day);
}

QString dateInWords(std::int32_t year, QStringView monthName, std::int32_t day) {
    return QString::number(day) + u' ' + monthName.toString() + u' ' + QString::number(year);
}

void fitDayToMonth(Tsolardatetype& date) {
    date.day = std::min<std::int32_t>(date.day, DaysOfMonthsofyear(date.year, date.month));
}

}  // namespace

bool isleap_solar(std::int32_t year) {
    return isLeapYear(year);
}

std::uint8_t DaysOfMonthsofyear(std::int32_t year, std::int32_t month) {
    checkMonth(month);
    if (month == LeapMonth[dkSolar] && isleap_solar(year))
        return DaysofLeapMonth[dkSolar];
    return DaysOfMonths[dkSolar][month - 1];
}

std::uint8_t DaysOfMonthsofyear1(const Tsolardatetype& date) {
    return DaysOfMonthsofyear(date.year, date.month);
}

TDate ENcode_solardate0(std::int32_t year, std::int32_t month, std::int32_t day) {
    // The check must come before the table lookup, which uses month - 1 as its index.
    checkMonth(month);
    return static_cast<TDate>(daysBeforeYear(year) + DaysToMonth[dkSolar][month - 1] + day - dif);
}

void DEcode_solardate0(std::int32_t dayNumber, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
    // Widened to 64 bits before adding, since a day number near the 32-bit limit would overflow.
    const std::int64_t solarDay = std::int64_t{dayNumber} + dif;  // 1 = 1 Farvardin of year 1
    // The mean year never overshoots: the estimate is the year sought or up to two years before it.
    std::int64_t y = std::max<std::int64_t>(1, solarDay * 33 / DaysIn33Years);
    // Day number 44276 is solar day 510975, for which the estimate is 1399; 510974 days lie before
    // 1400, so the loop moves on to 1400 and the result is 1400/01/01.
    while (daysBeforeYear(y + 1) < solarDay)
        ++y;
    const std::int64_t dayOfYear = solarDay - daysBeforeYear(y);
    const auto& starts = DaysToMonth[dkSolar];
    // The search stops before the thirteenth entry, the year's length, so day 366 of a leap year
    // stays in month 12 as day 30. For a day of 0 or less nothing is found, and the lower bound of
    // 1 selects month 1.
    const auto monthEnd = std::upper_bound(starts.begin(), starts.begin() + 12, dayOfYear - 1);
    const std::int32_t m = std::max<std::int32_t>(1, monthEnd - starts.begin());
    year = static_cast<std::int32_t>(y);
    month = m;
    day = static_cast<std::int32_t>(dayOfYear - starts[m - 1]);
}

TDate ENcode_solardate(Tsolardatetype& date) {
    date.code = ENcode_solardate0(date.year, date.month, date.day);
    const QDate gregorian = QDate::fromJulianDay(JulianDayOfDayZero + static_cast<qint64>(date.code));
    date.year2 = gregorian.year();
    date.month2 = gregorian.month();
    date.day2 = gregorian.day();
    // Must come last, as it reads the code and the Gregorian fields set above.
    combine(date);
    return date.code;
}

void combine(Tsolardatetype& date) {
    date.str1 = datePattern(date.year, date.month, date.day);
    date.str2 = datePattern(date.year2, date.month2, date.day2);
    // at() throws std::out_of_range for a month beyond the table.
    date.str1_full = dateInWords(date.year, MonthSet[dkSolar].at(date.month), date.day);
    date.str2_full = dateInWords(date.year2, MonthSet[dkGregorian].at(date.month2), date.day2);
    date.dayOfWeekShamsi = weekdayOf(date.code);
    date.dayNameShamsi = DaySet[dkSolar][date.dayOfWeekShamsi].toString();
    date.monthNameShamsi = ShortMonthSet[dkSolar].at(date.month).toString();
}

int fixedays(const Tsolardatetype& date) {
    return weekdayOf(ENcode_solardate0(date.year, date.month, date.day)) - 1;
}

QString inttostrpluszero(int value) {
    return value < 10 ? u'0' + QString::number(value) : QString::number(value);
}

void shamsi_now(Tsolardatetype& date) {
    shamsi_now(date, QDate::currentDate());
}

void shamsi_now(Tsolardatetype& date, const QDate& today) {
    if (!today.isValid())
        throw std::out_of_range("invalid date");
    const qint64 dayNumber = today.toJulianDay() - JulianDayOfDayZero;
    // Checked before the narrowing cast, and before the record is touched.
    if (dayNumber < std::numeric_limits<std::int32_t>::min() ||
        dayNumber > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("date beyond the range of day numbers");
    DEcode_solardate0(static_cast<std::int32_t>(dayNumber), date.year, date.month, date.day);
    ENcode_solardate(date);
}

void addmonth(Tsolardatetype& date) {
    if (date.month == 12) {
        date.month = 1;
        ++date.year;
    } else {
        ++date.month;
    }
    // Fitted after the year has changed, so the new year's leap rule applies. The code and texts
    // still describe the old date until ENcode_solardate is called.
    fitDayToMonth(date);
}

void decmonth(Tsolardatetype& date) {
    if (date.month == 1) {
        date.month = 12;
        --date.year;
    } else {
        --date.month;
    }
    // Shortening is not undone by moving back: 31 in month 6 becomes 30 in month 7, and decmonth
    // then gives 30 in month 6.
    fitDayToMonth(date);
    ENcode_solardate(date);
}

}  // namespace morvalen

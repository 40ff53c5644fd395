#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

namespace morvalen {

// Solar Hijri calendar: day numbers, leap years, month lengths, the texts of a date and today's date.
// Day numbers count whole days from 30 December 1899 (day 0), the scale of the platform's date-time values.

using TDate = double;

// Selects the row of the two-row tables. Arithmetic uses only the solar row.
enum TDateKind : std::uint8_t { dkSolar = 0, dkGregorian = 1 };

// One solar date with everything derived from it. The caller sets day, month and year;
// ENcode_solardate and combine fill the rest.
struct Tsolardatetype {
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    QString str1;
    QString str1_full;
    TDate code = 0;
    TDateKind kind = dkSolar;
    std::int32_t day2 = 0;
    std::int32_t month2 = 0;
    std::int32_t year2 = 0;
    QString str2;
    QString str2_full;
    QString monthNameShamsi;
    QString dayNameShamsi;
    std::uint8_t dayOfWeekShamsi = 0;  // 1 = Saturday ... 7 = Friday
};

// Solar day count minus this offset is the day number.
inline constexpr std::int32_t dif = 466699;

// Years that start a leap cycle, ascending. Up to the last one, a year is leap when it lies a multiple
// of four after its cycle start, unless it is the year just before the next cycle start.
inline constexpr std::array<std::int32_t, 47> SolarLeapYears{
    0,    9,    42,   71,   104,  137,  170,  203,  236,  269,  302,  331,  364,  397,  430, 463,
    496,  529,  558,  591,  624,  661,  690,  723,  756,  789,  822,  855,  888,  921,  954, 983,
    1016, 1049, 1082, 1115, 1148, 1181, 1214, 1243, 1280, 1313, 1346, 1375, 1408, 1441, 1478};

// After the last cycle start, a year is leap when its remainder modulo 33 is one of these.
inline constexpr std::array<std::int32_t, 8> SolarLeapResiduesMod33{1, 5, 9, 13, 17, 22, 26, 30};

// Month tables hold month M at index M - 1.
inline constexpr std::array<std::array<std::uint8_t, 12>, 2> DaysOfMonths{{
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29},
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};
inline constexpr std::array<std::uint8_t, 2> LeapMonth{12, 2};
inline constexpr std::array<std::uint8_t, 2> DaysofLeapMonth{30, 29};
// Days of a common year before the first day of month M; index 12 is the length of a common year.
inline constexpr std::array<std::array<std::uint16_t, 13>, 2> DaysToMonth{{
    {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336, 365},
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
}};

// Text tables are indexed directly by weekday (1 = Saturday in the solar row, 1 = Sunday in the
// Gregorian row) or by month; index 0 is never selected by a valid date.
inline constexpr std::array<std::array<QStringView, 8>, 2> DaySet{{
    {u"E", u"شنبه", u"یک شنبه", u"دو شنبه", u"سه شنبه", u"چهار شنبه", u"پنج شنبه", u"جمعه"},
    {u"E", u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
}};
inline constexpr std::array<std::array<QStringView, 13>, 2> MonthSet{{
    {u"E", u"فروردین ماه", u"اردیبهشت ماه", u"خرداد ماه", u"تیر ماه", u"مرداد ماه", u"شهریور ماه", u"مهر ماه",
     u"آبان ماه", u"آذر ماه", u"دی ماه", u"بهمن ماه", u"اسفند ماه"},
    {u"E", u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
     u"October", u"November", u"December"},
}};
inline constexpr std::array<std::array<QStringView, 13>, 2> ShortMonthSet{{
    {u"E", u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور", u"مهر", u"آبان", u"آذر", u"دی",
     u"بهمن", u"اسفند"},
    {u"E", u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
     u"October", u"November", u"December"},
}};

bool isleap_solar(std::int32_t year);
std::uint8_t DaysOfMonthsofyear(std::int32_t year, std::int32_t month);
std::uint8_t DaysOfMonthsofyear1(const Tsolardatetype& date);

// A day beyond the month's length counts on into the following days (1400/01/32 is 1400/02/01).
// Throws std::out_of_range for a month outside 1-12.
TDate ENcode_solardate0(std::int32_t year, std::int32_t month, std::int32_t day);

// The date whose encoding is dayNumber. Days before 1 Farvardin of year 1 give year 1, month 1 and a day
// of 0 or less, so that encoding the result always gives dayNumber back.
void DEcode_solardate0(std::int32_t dayNumber, std::int32_t& year, std::int32_t& month, std::int32_t& day);

// Fills code, the Gregorian fields, the texts and the weekday from year, month and day; returns code.
TDate ENcode_solardate(Tsolardatetype& date);
// Fills the texts and the weekday from the date fields and code.
void combine(Tsolardatetype& date);
// Weekday index of the record's date, 0 = Saturday.
int fixedays(const Tsolardatetype& date);
// Decimal text with one "0" in front of values below 10.
QString inttostrpluszero(int value);

// Fills the record with today's local date, or with the given local date.
// Throws std::out_of_range for an invalid date.
void shamsi_now(Tsolardatetype& date);
void shamsi_now(Tsolardatetype& date, const QDate& today);

// One month forward; only day, month and year change, the day shortened to fit the new month.
void addmonth(Tsolardatetype& date);
// One month back, the day shortened to fit the new month, then re-encoded.
void decmonth(Tsolardatetype& date);

}  // namespace morvalen

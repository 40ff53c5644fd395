/*
 * Translates between the activity log and the solar calendar the operator reads. For display, the
 * filtered lines are read, reversed and formatted in local time; in the other direction, a typed
 * solar day becomes the local moment at which it starts.
 */
#include "session/ActivityList.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "solar/SolarDate.h"

namespace morvalen {

namespace {

// Day numbers count from this day (see SolarDate.h).
const QDate kDayZero(1899, 12, 30);

QString solarText(const QDate& day) {
    Tsolardatetype solar;
    shamsi_now(solar, day);
    return QStringLiteral("%1/%2/%3")
        .arg(solar.year)
        .arg(inttostrpluszero(solar.month), inttostrpluszero(solar.day));
}

// An absent ID is shown as empty text, so it can't be mistaken for the number 0.
QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QString();
}

}  // namespace

QString activityCaption(Activity activity) {
    switch (activity) {
        case Activity::Add:
            return QStringLiteral("ثبت");
        case Activity::Change:
            return QStringLiteral("اصلاح");
        case Activity::Delete:
            return QStringLiteral("حذف");
        case Activity::Restore:
            return QStringLiteral("بازگرداني");
        case Activity::Purge:
            return QStringLiteral("حذف قطعي");
        case Activity::Move:
            return QStringLiteral("انتقال");
        case Activity::Merge:
            return QStringLiteral("ادغام");
        case Activity::Login:
            return QStringLiteral("ورود");
        case Activity::Backup:
            return QStringLiteral("پشتيبان گيري");
        case Activity::RestoreFromBackup:
            return QStringLiteral("بازيابي از پشتيبان");
    }
    // The switch has no default, and reaching this point is undefined behaviour, so a new Activity
    // value needs its case above.
    Q_UNREACHABLE();
}

std::optional<QDateTime> solarDayStart(const QString& typed) {
    // Months and days may have one digit, so "1405/9/7" is read like "1405/09/07"; the year needs
    // four.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch match = form.match(typed.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // The month is tested first, so that "1405/13/01" is turned down before DaysOfMonthsofyear is
    // asked about a month 13.
    if (month < 1 || month > 12 || day < 1 || day > DaysOfMonthsofyear(year, month))
        return std::nullopt;
    const auto dayNumber = static_cast<qint64>(ENcode_solardate0(year, month, day));
    // Day number 1 is 31 December 1899. startOfDay gives the first moment that exists on the day,
    // even where a clock change skips midnight.
    return kDayZero.addDays(dayNumber).startOfDay();
}

std::vector<ShownActivity> shownActivity(SqlConnection& connection, const ActivityFilter& filter) {
    std::vector<ActivityLine> lines = readActivity(connection, filter);
    std::reverse(lines.begin(), lines.end());
    std::vector<ShownActivity> shown;
    for (const ActivityLine& line : lines) {
        // Date and time are both taken from this one local value. At three and a half hours ahead
        // of UTC, 22:00 UTC is 01:30 of the next day, so the UTC date would be wrong.
        const QDateTime local = line.moment.toLocalTime();
        shown.push_back({solarText(local.date()) + QLatin1Char(' ') + local.toString(QStringLiteral("HH:mm")),
                         line.user, line.computer, activityCaption(line.activity),
                         idText(line.record.customerId), idText(line.record.pictureId)});
    }
    return shown;
}

}  // namespace morvalen

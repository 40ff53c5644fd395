#include "database/AutomaticBackupDays.h"

#include <QVariantList>

#include "database/SqlConnection.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

// Texts that order as the moments they name.
QString dayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

QString momentText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

}  // namespace

// Each statement is one atomic step on both engines: of two workstations, one inserts the day's row and
// the other changes nothing, and only one can take over a claim that ran out.
bool claimBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant,
                    const QDateTime& now, const QDateTime& until) {
    if (runStatement(connection,
                     QStringLiteral("insert into automatic_backup(day, claimed_by, claimed_until, done)"
                                    " values(?, ?, ?, 0) on conflict(day) do nothing"),
                     {dayText(day), claimant, momentText(until)}) == 1)
        return true;
    return runStatement(connection,
                        QStringLiteral("update automatic_backup set claimed_by=?, claimed_until=?"
                                       " where day=? and done=0 and claimed_until<?"),
                        {claimant, momentText(until), dayText(day), momentText(now)}) == 1;
}

void finishBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant) {
    runStatement(connection,
                 QStringLiteral("update automatic_backup set done=1 where day=? and claimed_by=?"),
                 {dayText(day), claimant});
}

void releaseBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant) {
    runStatement(connection,
                 QStringLiteral("delete from automatic_backup where day=? and claimed_by=? and done=0"),
                 {dayText(day), claimant});
}

std::optional<MadeBackupDay> lastBackupDay(SqlConnection& connection) {
    Statement last(connection, QStringLiteral("select day, claimed_by from automatic_backup where done=1"
                                              " order by day desc limit 1"));
    if (!last.step())
        return std::nullopt;
    return MadeBackupDay{QDate::fromString(last.value(0).toString(), Qt::ISODate), last.value(1).toString()};
}

}  // namespace morvalen

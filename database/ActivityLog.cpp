/*
 * Turns activities into rows of the activity_log table and back. Writing goes through logActivity:
 * logActivityAlone wraps it in a transaction, and logActivityIn first opens a connection for it.
 * Reading and pruning compare moments as text, so both rely on the one text form that writing
 * uses.
 */
#include "database/ActivityLog.h"

#include <QVariantList>
#include <array>

#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/Workstation.h"

namespace morvalen {

namespace {

// Indexed by the value of Activity, so the order must match the enum: index 3 is both Restore and
// "restore". The words are stored in the rows, so a word changed here makes older lines
// unreadable.
constexpr std::array kWords = {"add",  "change", "delete", "restore", "purge",
                               "move", "merge",  "login",  "backup",  "restore-from-backup"};

// Texts that order as the moments they name.
QString momentText(const QDateTime& moment) {
    // Converting to UTC first makes texts from different zones comparable: 12:30 at +03:30 is
    // written as 09:00:00.000Z.
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// No id becomes a null QVariant rather than 0, and idOf maps null back to no id.
QVariant valueOf(const std::optional<qint64>& id) {
    return id ? QVariant(*id) : QVariant();
}

std::optional<qint64> idOf(const QVariant& value) {
    return value.isNull() ? std::nullopt : std::optional(value.toLongLong());
}

// One unknown word throws, which ends the whole readActivity call without a result.
Activity activityOf(const QString& word) {
    for (size_t index = 0; index < kWords.size(); ++index)
        if (word == QLatin1String(kWords[index]))
            return static_cast<Activity>(index);
    throw DatabaseError(("an activity log line holds an unknown action: " + word).toStdString());
}

// The user and the computer, from "user@host".
std::pair<QString, QString> userAndComputer() {
    const QString name = workstationName();
    // The last @ splits, so "a@b@pc" gives "a@b" and "pc". Without an @ the index is -1, and both
    // parts are the whole name.
    const qsizetype at = name.lastIndexOf(u'@');
    return {name.left(at), name.mid(at + 1)};
}

// Reads columns by position, so the order must stay that of the select in readActivity.
ActivityLine lineOf(const Statement& row) {
    return {QDateTime::fromString(row.value(0).toString(), Qt::ISODateWithMs),
            row.value(1).toString(),
            row.value(2).toString(),
            activityOf(row.value(3).toString()),
            {idOf(row.value(4)), idOf(row.value(5)), idOf(row.value(6))}};
}

}  // namespace

QString activityWord(Activity activity) {
    return QLatin1String(kWords.at(static_cast<size_t>(activity)));
}

void logActivity(SqlConnection& connection, Activity activity, const TouchedRecord& record) {
    const auto [user, computer] = userAndComputer();
    runStatement(connection,
                 QStringLiteral("insert into activity_log(moment, os_user, computer, action, customer_id,"
                                " picture_id, from_customer_id) values(?, ?, ?, ?, ?, ?, ?)"),
                 {momentText(QDateTime::currentDateTimeUtc()), user, computer, activityWord(activity),
                  valueOf(record.customerId), valueOf(record.pictureId), valueOf(record.fromCustomerId)});
}

void logActivityAlone(DatabaseConnection& connection, Activity activity) {
    Transaction transaction(connection);
    logActivity(connection, activity);
    transaction.commit();
}

void logActivityIn(const QString& archive, const QString& databasePassword, Activity activity) {
    DatabaseConnection connection;
    connection.ConnectionString = buildConnectionText(archive, databasePassword);
    connection.Open();
    logActivityAlone(connection, activity);
}

std::vector<ActivityLine> readActivity(SqlConnection& connection, const ActivityFilter& filter) {
    // The always true condition lets each filter append its own "and", whichever of them are
    // given.
    QString sql = QStringLiteral(
        "select moment, os_user, computer, action, customer_id, picture_id,"
        " from_customer_id from activity_log where 1=1");
    QVariantList parameters;
    if (filter.customerId) {
        sql += QStringLiteral(" and (customer_id = ? or from_customer_id = ?)");
        // Bound twice, once for each placeholder: customer 7 with a since moment gives 7, 7,
        // moment at positions 1 to 3.
        parameters << *filter.customerId << *filter.customerId;
    }
    if (filter.since) {
        sql += QStringLiteral(" and moment >= ?");
        parameters << momentText(*filter.since);
    }
    Statement query(connection, sql + QStringLiteral(" order by ID"));
    for (int index = 0; index < parameters.size(); ++index)
        query.bind(index + 1, parameters[index]);
    std::vector<ActivityLine> lines;
    while (query.step())
        lines.push_back(lineOf(query));
    return lines;
}

// A line written exactly at the moment stays, just as the since filter includes it.
int pruneActivity(SqlConnection& connection, const QDateTime& before) {
    return runStatement(connection, QStringLiteral("delete from activity_log where moment < ?"),
                        {momentText(before)});
}

}  // namespace morvalen

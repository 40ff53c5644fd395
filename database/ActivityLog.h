#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace morvalen {

class DatabaseConnection;
class SqlConnection;

// The archive's activity log: who did what, when, to which record. A line is written in the transaction
// of the change it tells of, so a change that fails leaves none; the archive refuses to change a line, and
// lines go only when they are older than the installation keeps them.

// A delete moves the record to the bin, a restore brings it back from there, and a purge deletes it from the
// bin for good.
enum class Activity { Add, Change, Delete, Restore, Purge, Move, Merge, Login, Backup, RestoreFromBackup };

// The record a line is about: a customer, a picture record of a customer, or none (a login, a backup). A
// move or a merge also names the customer the pictures came from.
struct TouchedRecord {
    std::optional<qint64> customerId = std::nullopt;
    std::optional<qint64> pictureId = std::nullopt;
    std::optional<qint64> fromCustomerId = std::nullopt;
};

// Writes the line now, by this workstation, inside the transaction open on the connection.
void logActivity(SqlConnection& connection, Activity activity, const TouchedRecord& record = {});
// Writes a line in a transaction of its own: for what changes no record, such as a login or a backup.
void logActivityAlone(DatabaseConnection& connection, Activity activity);
// The same in the archive that archive names (see Engine.h), opened for the line; an older archive of
// ours is upgraded first. Throws ConnectionFailed or DatabaseError.
void logActivityIn(const QString& archive, const QString& databasePassword, Activity activity);

struct ActivityLine {
    QDateTime moment;  // in UTC
    QString user;
    QString computer;
    Activity activity = Activity::Add;
    TouchedRecord record;
};

// Which lines to read: those about the customer (also as the one pictures came from), those written
// since the moment; all when neither is given.
struct ActivityFilter {
    std::optional<qint64> customerId = std::nullopt;
    std::optional<QDateTime> since = std::nullopt;
};

// The lines, oldest first.
std::vector<ActivityLine> readActivity(SqlConnection& connection, const ActivityFilter& filter);

// Deletes the lines written before the moment; returns how many went.
int pruneActivity(SqlConnection& connection, const QDateTime& before);

// The activity's word in the archive and in the tool's output ("add", "restore-from-backup", ...).
QString activityWord(Activity activity);

}  // namespace morvalen

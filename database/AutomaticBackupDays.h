#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace morvalen {

class SqlConnection;

// The days the archive was backed up by itself, kept in the archive, so that every workstation that
// shares it agrees on who backs it up each day. A workstation claims the day before it starts; the claim
// runs out, so that a workstation that died during its backup keeps no other from taking the day over.

// Claims the day's backup for the claimant until `until`; false when the day's backup is made already
// or another claimant holds a claim that has not run out at `now`. Throws DatabaseError.
bool claimBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant,
                    const QDateTime& now, const QDateTime& until);

// The claimant's backup of the day is made and verified.
void finishBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant);

// The claimant gives the day up, so that the next start tries again.
void releaseBackupDay(SqlConnection& connection, const QDate& day, const QString& claimant);

struct MadeBackupDay {
    QDate day;
    QString madeBy;
};

// The newest day whose backup was made and verified, if any.
std::optional<MadeBackupDay> lastBackupDay(SqlConnection& connection);

}  // namespace morvalen

#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "database/ActivityLog.h"

namespace morvalen {

class SqlConnection;

// The activity log window's logic: the log's lines as the window shows them, newest first.

// A line's fields as shown: the solar date and local time, who, where, what, and the record's IDs.
struct ShownActivity {
    QString when;
    QString user;
    QString computer;
    QString action;
    QString customer;
    QString picture;
};

// The action's Persian word.
QString activityCaption(Activity activity);

// The start of the solar day typed as "1405/09/27", in local time; nothing when it is no such day.
std::optional<QDateTime> solarDayStart(const QString& typed);

// The lines the filter asks for, newest first.
std::vector<ShownActivity> shownActivity(SqlConnection& connection, const ActivityFilter& filter);

}  // namespace morvalen

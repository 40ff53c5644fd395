#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli log ARCHIVE [--since DATE]: prints the activity log, oldest line first, one line each, its
// fields apart by tabs: local time (yyyy-MM-dd HH:mm:ss), user, computer, action, customer ID, picture
// record ID, and the customer a move or merge took pictures from ("-" where none). DATE is yyyy-MM-dd,
// local time: lines from that day on. Exit status 0, 1 when the archive cannot be opened, 2 for wrong use.
int runLogCommand(const QStringList& args);

// morvalen-cli prune-log ARCHIVE: removes the lines older than the settings keep (log/keep_days), as the
// program does at start. Exit status 0, 1 when the archive cannot be opened, 2 for wrong use.
int runPruneLogCommand(const QStringList& args);

}  // namespace morvalen

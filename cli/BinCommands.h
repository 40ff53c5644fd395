#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli bin ARCHIVE: lists what waits in the bin, newest first.
int runBinCommand(const QStringList& args);

// morvalen-cli restore-from-bin ARCHIVE picture|customer ID: puts the item back (a picture with its
// customer when that is binned too) and says under which ID, and whether a customer came back without
// the mobile number that another customer has now. Exit status 1 when the bin has no such item.
int runRestoreFromBinCommand(const QStringList& args);

// morvalen-cli purge-bin ARCHIVE: deletes for good what has waited in the bin longer than the settings'
// days.
int runPurgeBinCommand(const QStringList& args);

}  // namespace morvalen

#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli create ARCHIVE: writes a new, empty archive; never replaces a file.
int runCreateCommand(const QStringList& args);

// morvalen-cli copy SOURCE DEST: copies an archive into a new file or an empty server database, either
// engine to either, printing its progress and then what it copied.
int runCopyCommand(const QStringList& args);

}  // namespace morvalen

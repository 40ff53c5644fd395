#pragma once

#include <QStringList>

// morvalen-cli create ARCHIVE: writes a new, empty archive; never replaces a file.
int runCreateCommand(const QStringList& args);

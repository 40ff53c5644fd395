#pragma once

#include <QString>

namespace morvalen {

// What a release package may hold. Names are the entries' names inside the package, relative to the
// program folder; "/" and "\" both separate folders, since Windows reads either.

// The package's own record of its release: the version text, exactly as the server's
// "/update/morvalen.txt" holds it. Unlike that text it is covered by the signature, so an older signed
// package replayed by a server cannot pass for a newer release.
inline const QString packageVersionFileName = QStringLiteral("morvalen.txt");

// False for names that would leave the program folder: absolute names, drive letters and "..".
bool staysInside(const QString& name);

// True for what belongs to the installation rather than to the program: the archive (any ".mdb" file
// and the "DataBase" folder), the "BackUp" folder, the settings "morvalen.ini", the error-display marker
// "quenbrook.txt", and the update's own "Update" folder and "update.sh" / "update.bat" script, which
// are in use while the package is copied. Compared as Windows compares names: letter case and
// trailing dots and blanks do not count.
bool isInstallationData(const QString& name);

// True for the program's executables, "morvalen" and "morvalen-cli" in the program folder itself.
// They must be executable whatever the package says of them: a ZIP made on Windows says nothing.
bool isProgramExecutable(const QString& name);

}  // namespace morvalen

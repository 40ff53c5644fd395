#pragma once

#include <QString>

// Starts "pkexec apt-get install -y PACKAGE" in a process that outlives the program: the desktop's
// authentication dialog asks for an administrator's password, apt installs what the package depends
// on too, and a settings file that the administrator changed is kept. False when it could not be
// started, as on a machine without pkexec.
bool startPackageInstaller(const QString& packagePath);

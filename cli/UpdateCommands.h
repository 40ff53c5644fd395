#pragma once

#include <QStringList>

namespace morvalen {

// Commands for whoever publishes releases. args are the command's own arguments (after its name).
// Both return 0 on success, 1 on failure and 2 on wrong usage; messages go to standard error.

// update-keygen SECRET_KEY_FILE: makes a key pair, writes the secret key to a new file readable by its
// owner only, and prints the public key (base64, for the settings file) on standard output.
int runUpdateKeygenCommand(const QStringList& args);

// update-sign PACKAGE SECRET_KEY_FILE: writes PACKAGE + ".sig", the detached signature the server
// serves beside the package, and prints the release's version, the signature's path and the public key
// that checks it. A package the program would refuse is not signed.
int runUpdateSignCommand(const QStringList& args);

}  // namespace morvalen

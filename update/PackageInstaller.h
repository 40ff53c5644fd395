#pragma once

#include <QString>

#include "InstalledPaths.h"

namespace morvalen {

// The update helper that the package installs (update/helper/install-update.cpp).
inline const QString updateHelperPath = QStringLiteral(MORVALEN_UPDATE_HELPER);

// Starts "pkexec HELPER PACKAGE" in a process that outlives the program: the desktop's authentication
// dialog asks for an administrator's password, and the helper, as root, installs the package only once it
// has checked a copy of it that nobody else can change (VerifiedPackageInstall.h). The package's
// signature lies beside it (signaturePathOf). False when it could not be started, as on a machine
// without pkexec.
bool startPackageInstaller(const QString& packagePath);

}  // namespace morvalen

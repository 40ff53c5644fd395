#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace morvalen {

// The signature of a release package lies beside it under this name.
inline QString signaturePathOf(const QString& packagePath) {
    return packagePath + QStringLiteral(".sig");
}

// What the update helper does as root once an administrator let it (see PackageInstaller.h). The package
// that the program downloaded lies in the operator's own folder, where any process of the operator may
// replace it at any time; so the helper reads it and its signature once, checks those bytes against the
// installed public key and their version against the installed program's, writes them into a new folder
// that only root may write, and hands that copy to install. Nothing else is ever installed.
//
// Returns what install returns. Throws std::runtime_error, before install is called, when either file
// cannot be read as a regular file, the signature does not verify, the package is no Debian package or
// holds no release newer than installedVersion.
int installVerifiedPackage(const QString& packagePath, const QByteArray& publicKey,
                           const QString& installedVersion,
                           const std::function<int(const QString& verifiedCopy)>& install);

}  // namespace morvalen

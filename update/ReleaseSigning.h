#pragma once

#include <QByteArray>
#include <QString>

namespace morvalen {

// The file work of whoever publishes releases (morvalen-cli update-keygen and update-sign).
// Both throw std::runtime_error on failure; neither ever prints or returns the secret key.

// Makes a key pair, writes the secret key to a new owner-only file at secretKeyPath (an existing file
// is never replaced) and returns the public key.
QByteArray createReleaseKey(const QString& secretKeyPath);

struct SignedRelease {
    // The release's version text, from the package's version file.
    QString version;
    // The key that checks the signature.
    QByteArray publicKey;
};

// Writes packagePath + ".sig", the raw detached signature of the package file. Only a package that
// the program would take is signed: a ZIP package with a version file and nothing that checkPackage
// refuses (no archive, backups or settings of an installation), or a Debian package (a name ending in
// ".deb") whose version field is a release's version text.
SignedRelease signReleasePackage(const QString& packagePath, const QString& secretKeyPath);

}  // namespace morvalen

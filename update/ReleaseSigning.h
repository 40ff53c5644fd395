#pragma once

#include <QByteArray>
#include <QString>

// The file work of whoever publishes releases (morvalen-cli update-keygen and update-sign).
// Both throw std::runtime_error on failure; neither ever prints or returns the secret key.

// Makes a key pair, writes the secret key to a new owner-only file at secretKeyPath (an existing file
// is never replaced) and returns the public key.
QByteArray createReleaseKey(const QString& secretKeyPath);

// Writes packagePath + ".sig", the raw detached signature of the package file, and returns the public
// key that checks it.
QByteArray signReleasePackage(const QString& packagePath, const QString& secretKeyPath);

#pragma once

#include <QString>

// An installed program is updated with its release's Debian package: this file below "/update/" on the
// update server, with its signature beside it as this name + ".sig".
inline const QString debianPackageFileName = QStringLiteral("morvalen_amd64.deb");

// The "Version" field of the Debian package at path, read by dpkg-deb. Throws std::runtime_error when
// the file is no Debian package or dpkg-deb cannot read it.
QString debianPackageVersion(const QString& path);

#pragma once

#include <QByteArray>
#include <QString>

namespace morvalen {

// An installed program is updated with its release's Debian package: this file below "/update/" on the
// update server, with its signature beside it as this name + ".sig".
inline const QString debianPackageFileName = QStringLiteral("morvalen_amd64.deb");

// The "Version" field of the Debian package whose bytes these are, read from the bytes themselves, so
// that the version checked is the version of the bytes whose signature was checked. Throws
// std::runtime_error when they are no Debian package or their control file names no single version.
QString debianPackageVersion(const QByteArray& package);

}  // namespace morvalen

#pragma once

#include <QByteArray>
#include <QString>

// A real Debian package "morvalen" of the given version, built by dpkg-deb, holding one small file
// under /usr/bin. Empty when dpkg-deb failed.
QByteArray makeDebianPackage(const QString& version);

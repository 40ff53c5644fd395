#pragma once

#include <QByteArray>
#include <QString>

// A real Debian package "morvalen" of the given version, built by dpkg-deb with its members compressed
// as dpkg-deb's -Z names it, holding one small file under /usr/bin. Empty when dpkg-deb failed.
QByteArray makeDebianPackage(const QString& version, const QString& compression = QStringLiteral("xz"));

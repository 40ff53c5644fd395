#include "update/DebianPackage.h"

#include <QProcess>
#include <stdexcept>

namespace {

// dpkg-deb reads one control file; a package it cannot read in this time is not one to install.
constexpr int dpkgDebMs = 30000;

}  // namespace

QString debianPackageVersion(const QString& path) {
    QProcess dpkgDeb;
    dpkgDeb.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), path, QStringLiteral("Version")});
    if (!dpkgDeb.waitForFinished(dpkgDebMs) || dpkgDeb.exitStatus() != QProcess::NormalExit ||
        dpkgDeb.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("%1 is not a Debian package: %2")
                .arg(path, QString::fromLocal8Bit(dpkgDeb.readAllStandardError()).trimmed())
                .toStdString());
    return QString::fromUtf8(dpkgDeb.readAllStandardOutput()).trimmed();
}

/*
 * Writes a package tree into a temporary folder, runs dpkg-deb over it and hands back the bytes of
 * the result. The folder goes when the function returns, so only those bytes outlive the call.
 */
#include "support/TestDebianPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

bool writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

}  // namespace

QByteArray makeDebianPackage(const QString& version, const QString& compression) {
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QByteArray control = "Package: morvalen\nVersion: " + version.toUtf8() +
                               "\nArchitecture: amd64\nMaintainer: Test <test@example.invalid>\n"
                               "Description: picture archive for tests\n";
    if (!writeFile(tree + QStringLiteral("/DEBIAN/control"), control) ||
        !writeFile(tree + QStringLiteral("/usr/bin/morvalen"), "new program"))
        return {};
    // Beside the tree, not inside it, so that the package is no part of what is packed.
    const QString package = dir.filePath(QStringLiteral("morvalen.deb"));
    QProcess dpkgDeb;
    dpkgDeb.start(QStringLiteral("dpkg-deb"),
                  {QStringLiteral("--root-owner-group"), QStringLiteral("-Z") + compression,
                   QStringLiteral("--build"), tree, package});
    // The wait also fails when dpkg-deb could not be started, so a machine without it gives an
    // empty array after no long delay.
    if (!dpkgDeb.waitForFinished(60000) || dpkgDeb.exitCode() != 0)
        return {};
    QFile built(package);
    return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
}

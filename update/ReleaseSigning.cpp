/*
 * Makes release keys and signs release packages through files on disk. Signing reads the package
 * whole, checks it and signs those same bytes, so the signature covers exactly what was checked.
 * The check comes before the secret key is read, and a refused package ends the work with no
 * signature written.
 */
#include "update/ReleaseSigning.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "update/DebianPackage.h"
#include "update/PackageExtractor.h"
#include "update/PackageSignature.h"
#include "update/ReleaseVersion.h"
#include "update/VerifiedPackageInstall.h"

namespace morvalen {

namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw std::runtime_error(QStringLiteral("%1: %2").arg(path, why).toStdString());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    return file.readAll();
}

// QSaveFile writes to a temporary file and commit() renames it into place, so a failed write
// leaves an earlier file at path untouched.
void writeFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        fail(path, file.errorString());
}

// The release the package holds, read as the program reads it: a Debian package's version field, or a
// ZIP package's version file after the whole package is checked.
QString releaseOf(const QString& packagePath, const QByteArray& package) {
    if (!packagePath.endsWith(u".deb"_qs))
        return checkPackage(package);
    const QString version = debianPackageVersion(package);
    // isNewerRelease is false for such a text, so installVerifiedPackage would refuse the package
    // on each machine.
    if (!releaseVersion(version))
        fail(packagePath, QStringLiteral("the version %1 is not a release's version text").arg(version));
    return version;
}

}  // namespace

QByteArray createReleaseKey(const QString& secretKeyPath) {
    UpdateSecretKey secretKey;
    const QByteArray publicKey = generateUpdateKeyPair(secretKey);
    // A failed write throws here, so no caller receives a public key whose secret half was not
    // stored.
    writeSecretKeyFile(secretKeyPath, secretKey);
    return publicKey;
}

SignedRelease signReleasePackage(const QString& packagePath, const QString& secretKeyPath) {
    const QByteArray package = readFile(packagePath);
    const QString version = releaseOf(packagePath, package);
    UpdateSecretKey secretKey;
    readSecretKeyFile(secretKeyPath, secretKey);
    writeFile(signaturePathOf(packagePath), signPackage(package, secretKey));
    return {version, publicKeyOf(secretKey)};
}

}  // namespace morvalen

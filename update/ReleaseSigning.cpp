#include "update/ReleaseSigning.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "update/PackageExtractor.h"
#include "update/PackageSignature.h"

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

void writeFile(const QString& path, const QByteArray& contents) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit())
        fail(path, file.errorString());
}

}  // namespace

QByteArray createReleaseKey(const QString& secretKeyPath) {
    UpdateSecretKey secretKey;
    const QByteArray publicKey = generateUpdateKeyPair(secretKey);
    writeSecretKeyFile(secretKeyPath, secretKey);
    return publicKey;
}

SignedRelease signReleasePackage(const QString& packagePath, const QString& secretKeyPath) {
    const QByteArray package = readFile(packagePath);
    const QString version = checkPackage(package);
    UpdateSecretKey secretKey;
    readSecretKeyFile(secretKeyPath, secretKey);
    writeFile(packagePath + u".sig"_qs, signPackage(package, secretKey));
    return {version, publicKeyOf(secretKey)};
}

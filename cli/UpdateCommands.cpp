#include "cli/UpdateCommands.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <exception>

#include "update/PackageSignature.h"

namespace {

void printLine(FILE* stream, const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stream);
    std::fflush(stream);
}

int usage(const char* synopsis) {
    printLine(stderr, u"usage: morvalen-cli "_qs + QString::fromLatin1(synopsis));
    return 2;
}

QByteArray readPackage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

void writeSignature(const QString& path, const QByteArray& signature) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(signature) != signature.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

}  // namespace

int runUpdateKeygenCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage("update-keygen SECRET_KEY_FILE");
    try {
        UpdateSecretKey secretKey;
        const QByteArray publicKey = generateUpdateKeyPair(secretKey);
        writeSecretKeyFile(args[0], secretKey);
        printLine(stdout, publicKeyText(publicKey));
        return 0;
    } catch (const std::exception& error) {
        printLine(stderr, QString::fromUtf8(error.what()));
        return 1;
    }
}

int runUpdateSignCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage("update-sign PACKAGE SECRET_KEY_FILE");
    try {
        UpdateSecretKey secretKey;
        readSecretKeyFile(args[1], secretKey);
        const QString signaturePath = args[0] + u".sig"_qs;
        writeSignature(signaturePath, signPackage(readPackage(args[0]), secretKey));
        printLine(stdout, u"signature: "_qs + signaturePath);
        printLine(stdout, u"public key: "_qs + publicKeyText(publicKeyOf(secretKey)));
        return 0;
    } catch (const std::exception& error) {
        printLine(stderr, QString::fromUtf8(error.what()));
        return 1;
    }
}

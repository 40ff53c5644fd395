#include "cli/UpdateCommands.h"

#include <cstdio>
#include <exception>

#include "update/PackageSignature.h"
#include "update/ReleaseSigning.h"

namespace {

void printLine(FILE* stream, const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stream);
    std::fflush(stream);
}

int usage(const char* synopsis) {
    printLine(stderr, u"usage: morvalen-cli "_qs + QString::fromLatin1(synopsis));
    return 2;
}

int failure(const std::exception& error) {
    printLine(stderr, QString::fromUtf8(error.what()));
    return 1;
}

}  // namespace

int runUpdateKeygenCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage("update-keygen SECRET_KEY_FILE");
    try {
        printLine(stdout, publicKeyText(createReleaseKey(args[0])));
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

int runUpdateSignCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage("update-sign PACKAGE SECRET_KEY_FILE");
    try {
        const QByteArray publicKey = signReleasePackage(args[0], args[1]);
        printLine(stdout, u"signature: "_qs + args[0] + u".sig"_qs);
        printLine(stdout, u"public key: "_qs + publicKeyText(publicKey));
        return 0;
    } catch (const std::exception& error) {
        return failure(error);
    }
}

/*
 * Runs the release key and signing functions as commands: each checks its argument count, passes
 * the paths on, prints the result and turns a std::exception into a failure message.
 */
#include "cli/UpdateCommands.h"

#include <cstdio>
#include <exception>

#include "cli/Console.h"
#include "update/PackageSignature.h"
#include "update/ReleaseSigning.h"

namespace morvalen {

int runUpdateKeygenCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("update-keygen SECRET_KEY_FILE"));
    try {
        out() << publicKeyText(createReleaseKey(args[0])) << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        return failure(QStringLiteral("update"), QString::fromUtf8(error.what()));
    }
}

int runUpdateSignCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("update-sign PACKAGE SECRET_KEY_FILE"));
    try {
        // Signing finishes before the first line is printed, so a failure leaves no partial
        // report.
        const SignedRelease release = signReleasePackage(args[0], args[1]);
        out() << u"release: "_qs + release.version << Qt::endl;
        // Rebuilt from the argument, as in "a.zip" giving "a.zip.sig", so it must match the name
        // signReleasePackage writes.
        out() << u"signature: "_qs + args[0] + u".sig"_qs << Qt::endl;
        out() << u"public key: "_qs + publicKeyText(release.publicKey) << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        return failure(QStringLiteral("update"), QString::fromUtf8(error.what()));
    }
}

}  // namespace morvalen

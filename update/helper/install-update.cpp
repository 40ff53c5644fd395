// morvalen-install-update PACKAGE: installs a release package that the online update downloaded, as
// root, once it has checked the package's signature and version (VerifiedPackageInstall.h). The
// program starts it through pkexec, so an administrator's password allows it.

#include <unistd.h>

#include <QProcess>
#include <QString>
#include <cstdio>
#include <exception>

#include "ProgramVersion.h"
#include "session/Installation.h"
#include "session/SystemSettings.h"
#include "update/VerifiedPackageInstall.h"

using namespace morvalen;

namespace {

// apt installs what the release newly depends on too. No terminal answers dpkg's question about a
// changed settings file: the administrator's own settings are kept.
int installWithApt(const QString& package) {
    return QProcess::execute(QStringLiteral("/usr/bin/apt-get"),
                             {QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("-o"),
                              QStringLiteral("Dpkg::Options::=--force-confdef"), QStringLiteral("-o"),
                              QStringLiteral("Dpkg::Options::=--force-confold"), package});
}

int fail(const char* why) {
    std::fprintf(stderr, "morvalen-install-update: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvalen-install-update PACKAGE\n");
        return 2;
    }
    if (geteuid() != 0)
        return fail("only root installs packages; the program starts this helper through pkexec");
    try {
        // The installed settings are root's: the operator cannot name another key.
        const QByteArray publicKey = SystemSettings::load(installedSettingsFolder).update.publicKey;
        const int status = installVerifiedPackage(QString::fromLocal8Bit(argv[1]), publicKey,
                                                  MORVALEN_VERSION, installWithApt);
        return status == 0 ? 0 : fail("apt-get could not install the verified package");
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

#include "update/PackageInstaller.h"

#include <QProcess>
#include <QStandardPaths>

namespace morvalen {

bool startPackageInstaller(const QString& packagePath) {
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return false;
    // pkexec asks on behalf of its parent process and refuses to serve one that has ended, so a shell
    // that waits for it, rather than the program, is its parent.
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" \"$2\""), pkexec,
                                    updateHelperPath, packagePath});
}

}  // namespace morvalen

#include "cli/PasswordCommands.h"

#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "session/LoginPassword.h"

int runSetPasswordCommand(const QStringList& args) {
    if (args.size() != 2 || args[1] != u"--password-stdin")
        return usage(QStringLiteral("set-password ARCHIVE --password-stdin"));
    const QString password = passwordFromStandardInput();
    try {
        OpenArchive archive(args[0]);
        storeLoginPassword(archive.dm, password);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("set-password"), QString::fromUtf8(error.what()));
    }
    out() << QStringLiteral("the login password of %1 is set").arg(args[0]) << Qt::endl;
    return 0;
}

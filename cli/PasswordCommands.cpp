/*
 * Sets an archive's login password from standard input: the arguments are checked, the password is
 * read and a blank one refused, and only then is the archive opened and written.
 */
#include "cli/PasswordCommands.h"

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "database/Engine.h"
#include "database/TrimmedText.h"
#include "session/LoginPassword.h"

namespace morvalen {

namespace {

const QString kUsage = QStringLiteral("set-password ARCHIVE --password-stdin [--allow-empty]");

}  // namespace

int runSetPasswordCommand(const QStringList& args) {
    // The size is tested before args[2] here and before args[1] below, since with too few
    // arguments those entries do not exist.
    const bool allowEmpty = args.size() == 3 && args[2] == u"--allow-empty";
    if ((args.size() != 2 && !allowEmpty) || args[1] != u"--password-stdin")
        return usage(kUsage);
    const QString archive = archiveNamed(args[0]);
    const QString password = passwordFromStandardInput();
    // An empty standard input is more often a slip of a script than a wish to let anyone in.
    if (trimmedText(password).isEmpty() && !allowEmpty)
        return failure(QStringLiteral("set-password"),
                       QStringLiteral("standard input holds no password; an empty one is set only with "
                                      "--allow-empty"));
    // Any standard exception ends as a message and status 1 here, not just a DatabaseError as in
    // the other archive commands.
    try {
        OpenArchive opened(archive);
        storeLoginPassword(opened.dm, password);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("set-password"), QString::fromUtf8(error.what()));
    }
    out() << QStringLiteral("the login password of %1 is set").arg(shownArchiveName(args[0])) << Qt::endl;
    return 0;
}

}  // namespace morvalen

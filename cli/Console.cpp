/*
 * Gives the commands their shared output streams, the password read from standard input and the
 * two ways to end badly. usage and failure print to standard error and return 2 and 1, so a
 * command can return their result directly.
 */
#include "cli/Console.h"

#include <QDir>
#include <QFile>
#include <cstdio>

#include "cli/ToolInstallation.h"
#include "database/Engine.h"

namespace morvalen {

QTextStream& out() {
    // Made on first use and then shared, so all commands write through one buffer and their lines
    // keep their order.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

QString passwordFromStandardInput() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    QByteArray line = input.readLine();
    // Takes off "\n" as well as "\r\n", but leaves spaces, which may belong to the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString dataFolderLine() {
    return QStringLiteral("data folder: ") + QDir::toNativeSeparators(toolInstallation().dataFolder);
}

int usage(const QString& synopsis) {
    err() << "usage: morvalen-cli " << synopsis << Qt::endl;
    return 2;
}

int failure(const QString& command, const QString& why) {
    err() << "morvalen-cli " << command << ": " << withPasswordsHidden(why) << Qt::endl;
    return 1;
}

}  // namespace morvalen

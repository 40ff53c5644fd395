#include "cli/ArchiveCommands.h"

#include <QCoreApplication>

#include "cli/Console.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "session/SystemSettings.h"

namespace {

QString programFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

}  // namespace

int runCreateCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("create ARCHIVE"));
    try {
        createArchive(args[0], SystemSettings::load(programFolder()).databasePassword);
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("create"), QString::fromUtf8(e.what()));
    }
    out() << "created " << args[0] << Qt::endl;
    return 0;
}

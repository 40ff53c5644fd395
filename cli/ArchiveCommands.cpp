#include "cli/ArchiveCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "session/SystemSettings.h"

namespace {

QString programFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

}  // namespace

int runCreateCommand(const QStringList& args) {
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: morvalen-cli create ARCHIVE\n";
        return 2;
    }
    try {
        createArchive(args[0], SystemSettings::load(programFolder()).databasePassword);
    } catch (const DatabaseError& e) {
        err << "morvalen-cli: " << e.what() << "\n";
        return 1;
    }
    QTextStream(stdout) << "created " << args[0] << "\n";
    return 0;
}

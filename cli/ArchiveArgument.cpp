#include "cli/ArchiveArgument.h"

#include <QFileInfo>

#include "cli/ToolInstallation.h"

namespace morvalen {

QString archiveNamed(const QString& argument) {
    for (const NamedServer& server : toolSettings().servers) {
        if (server.name != argument)
            continue;
        // A restore or a copy writes into what it names: neither may guess.
        if (QFileInfo::exists(argument))
            throw AmbiguousArchive(
                QStringLiteral("%1 names both a server archive and a file; write ./%1 for the file")
                    .arg(argument)
                    .toStdString());
        return server.uri;
    }
    return argument;
}

}  // namespace morvalen

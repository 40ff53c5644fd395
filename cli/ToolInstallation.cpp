/*
 * Finds the installation from the tool's folder on the first call and keeps it, but loads the
 * settings afresh each time.
 */
#include "cli/ToolInstallation.h"

#include <QCoreApplication>

namespace morvalen {

const Installation& toolInstallation() {
    static const Installation installation =
        findInstallation(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    return installation;
}

SystemSettings toolSettings() {
    return SystemSettings::load(toolInstallation().settingsFolder);
}

}  // namespace morvalen

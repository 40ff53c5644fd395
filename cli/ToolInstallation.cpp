#include "cli/ToolInstallation.h"

#include <QCoreApplication>

const Installation& toolInstallation() {
    static const Installation installation =
        findInstallation(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    return installation;
}

SystemSettings toolSettings() {
    return SystemSettings::load(toolInstallation().settingsFolder);
}

#include "session/SystemSettings.h"

#include <QSettings>

SystemSettings SystemSettings::load(const QString& programFolder) {
    SystemSettings settings;
    QSettings file(programFolder + fileName(), QSettings::IniFormat);
    settings.databasePassword = file.value("database/password", settings.databasePassword).toString();
    bool ok = false;
    const int offset = file.value("login/scramble_offset").toInt(&ok);
    if (ok)
        settings.namedScrambleOffset = offset;
    return settings;
}

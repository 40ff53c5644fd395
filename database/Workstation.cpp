#include "database/Workstation.h"

#include <QSysInfo>

QString workstationName() {
    return qEnvironmentVariable("USER", QStringLiteral("?")) + u'@' + QSysInfo::machineHostName();
}

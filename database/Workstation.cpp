#include "database/Workstation.h"

#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>

#include <array>
#endif

namespace morvalen {

namespace {

// The reentrant lookup: the automatic backup asks from its own thread.
QString systemUser() {
#ifdef Q_OS_UNIX
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

// $USER is unset under some launchers and services, whose process still runs as some user.
QString userName() {
    if (const QString user = qEnvironmentVariable("USER"); !user.isEmpty())
        return user;
    const QString user = systemUser();
    return user.isEmpty() ? QStringLiteral("?") : user;
}

}  // namespace

QString workstationName() {
    return userName() + u'@' + QSysInfo::machineHostName();
}

}  // namespace morvalen

#include "database/Workstation.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QSysInfo>

using namespace morvalen;

namespace {

// The user the process runs as, as the system names it.
QString loginName() {
    QProcess id;
    id.start(u"id"_qs, {u"-un"_qs});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

}  // namespace

// Launchers and services may start the program without $USER; the line still names a user.
TEST(WorkstationTest, NamesTheUserFromTheEnvironmentElseFromTheSystem) {
    const bool userSet = qEnvironmentVariableIsSet("USER");
    const QByteArray user = qgetenv("USER");
    const QString host = QSysInfo::machineHostName();

    qputenv("USER", "someone");
    EXPECT_EQ(workstationName(), u"someone@"_qs + host);
    qunsetenv("USER");
    EXPECT_EQ(workstationName(), loginName() + u'@' + host);

    if (userSet)
        qputenv("USER", user);
}

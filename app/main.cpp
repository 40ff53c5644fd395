#include <QCoreApplication>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "session/UnitLogin.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    PlatformSeams seams;
    Program program(
        seams.environment(QCoreApplication::applicationDirPath() + QLatin1Char('/'), QDate::currentDate()));
    program.FormLogin->show();
    return application.exec();
}

#include <QCoreApplication>

#include "app/Application.h"
#include "app/Program.h"
#include "backup/Volumes.h"
#include "session/InputLanguage.h"
#include "session/UnitLogin.h"
#include "ui/MessageDialogs.h"
#include "ui/QtFileDialogs.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    MessageDialogs dialogs;
    QtFileDialogs fileDialogs;
    XkbInputLanguage inputLanguage;
    SystemVolumes volumes;
    Program program({QCoreApplication::applicationDirPath() + QLatin1Char('/'), QDate::currentDate(), dialogs,
                     fileDialogs, inputLanguage, volumes});
    program.FormLogin->show();
    return application.exec();
}

/*
 * Builds the application, the seams and the run, shows the login window and hands over to the
 * event loop.
 */
#include <QCoreApplication>
#include <optional>

#include "app/Application.h"
#include "app/PlatformSeams.h"
#include "app/Program.h"
#include "session/UnitLogin.h"

using namespace morvalen;

int main(int argc, char** argv) {
    Application application(argc, argv);
    PlatformSeams seams;
    // Optional, so that it is built inside the try yet outlives it; declared last, it is destroyed
    // before the seams and the application it uses.
    std::optional<Program> program;
    try {
        program.emplace(seams.environment(QCoreApplication::applicationDirPath() + QLatin1Char('/'),
                                          QDate::currentDate()));
    } catch (const SettingsRefused& refused) {
        seams.dialogs.inform(settingsRefusedMessage + u'\n' + QString::fromUtf8(refused.what()));
        return 1;
    }
    program->FormLogin->show();
    return application.exec();
}

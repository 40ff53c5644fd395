#include "support/TestProgram.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "session/UnitLogin.h"

using namespace morvalen;

TestProgram::TestProgram(const QDate& today) : today_(today) {}

// A run that ended asked the application to quit while no event loop ran; until an application loop
// has run, every later event loop of the process would return at once.
TestProgram::~TestProgram() {
    if (!program || !program->ended())
        return;
    program.reset();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TestProgram::start() {
    program = std::make_unique<Program>(Environment{
        findInstallation(folder.path(), systemSettings.path() + u'/'), today_, dialogs, fileDialogs,
        inputLanguage, volumes, printDialogs, [this](const QUrl& address) { openedWebAddresses << address; },
        [this](const QString& scriptPath) {
            startedScripts << scriptPath;
            return true;
        },
        [this](const QString& packagePath) {
            installedPackages << packagePath;
            return true;
        },
        backupClock});
    program->FormLogin->show();
}

void TestProgram::logIn(const QString& password) {
    if (!program)
        start();
    program->FormLogin->Edit2->setText(password);
    QTest::keyClick(program->FormLogin->Edit2, Qt::Key_Return);
}

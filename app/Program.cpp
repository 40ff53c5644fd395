#include "app/Program.h"

#include <QCoreApplication>

#include "customers/UnitMain.h"
#include "database/UnitDM.h"
#include "legacy/UnitConvert.h"
#include "session/UnitLogin.h"

Program::Program(const Environment& env)
    : environment(env), settings(SystemSettings::load(env.programFolder)) {
    FormLogin = std::make_unique<TFormLogin>(*this);
    FormConvert = std::make_unique<TFormConvert>(*this);
    DM = std::make_unique<TDM>(settings.databasePassword, environment.inputLanguage);
    FormMain = std::make_unique<TFormMain>(*this);
}

Program::~Program() = default;

void Program::endProgram() {
    ended_ = true;
    if (FormMain)
        FormMain->hide();
    if (FormLogin)
        FormLogin->hide();
    QCoreApplication::exit(0);
}

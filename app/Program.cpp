#include "app/Program.h"

#include <QCoreApplication>

#include "backup/UnitRestore.h"
#include "customers/UnitAddCustomer.h"
#include "customers/UnitMain.h"
#include "legacy/UnitConvert.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitFullScreen.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "session/UnitChangePass.h"
#include "session/UnitDM.h"
#include "session/UnitLogin.h"
#include "update/UnitAB.h"

Program::Program(const Environment& env)
    : environment(env), settings(SystemSettings::load(env.installation.settingsFolder)) {
    FormLogin = std::make_unique<TFormLogin>(*this);
    FormAB = std::make_unique<TFormAB>(*this);
    FormAddCustomer = std::make_unique<TFormAddCustomer>(*this);
    FormAddPicture = std::make_unique<TFormAddPicture>(*this);
    FormChangePass = std::make_unique<TFormChangePass>(*this);
    FormConvert = std::make_unique<TFormConvert>(*this);
    DM = std::make_unique<TDM>(settings.databasePassword, environment.inputLanguage);
    FormFullScreen = std::make_unique<TFormFullScreen>(*this);
    FormGallery = std::make_unique<TFormGallery>(*this);
    FormImages = std::make_unique<TFormImages>(*this);
    FormRestore = std::make_unique<TFormRestore>(*this);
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

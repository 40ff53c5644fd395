/*
 * Builds one run of the program and carries control from window to window. The constructor loads
 * the settings, creates the data module, then the windows, and connects their signals last, since
 * the connections dereference the windows. From then on a signal arrives here and a lambda
 * prepares, opens or updates another window. A login sets off the housekeeping, shows the main
 * window and starts the daily backup, and endProgram is the common way out.
 */
#include "app/Program.h"

#include <QCoreApplication>

#include "backup/AutomaticBackup.h"
#include "backup/AutomaticBackupRunner.h"
#include "backup/UnitRestore.h"
#include "customers/UnitAddCustomer.h"
#include "customers/UnitChooseCustomer.h"
#include "customers/UnitMain.h"
#include "database/ActivityLog.h"
#include "database/RecycleBin.h"
#include "database/UnitDM.h"
#include "database/Workstation.h"
#include "legacy/UnitConvert.h"
#include "pictures/SideBySide.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitBatch.h"
#include "pictures/UnitBin.h"
#include "pictures/UnitCompare.h"
#include "pictures/UnitFullScreen.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "seams/Dialogs.h"
#include "session/UnitActivityLog.h"
#include "session/UnitChangePass.h"
#include "session/UnitLogin.h"
#include "ui/ErrorHandler.h"
#include "ui/Look.h"
#include "update/UnitAB.h"

namespace morvalen {

namespace {

// What a signal starts runs through the error guard: no exception unwinds through Qt's signal frames.
template <typename Sender, typename Signal, typename Slot>
void relay(Sender* sender, Signal signal, Slot slot) {
    // The sender is also the context object, so the connection ends with it. The slot is copied
    // into the connection, so a local lambda such as fileBatch may be passed. Unlike with a plain
    // connect, the slot must accept every argument of the signal: the one for loggedIn has to take
    // the typed password.
    QObject::connect(sender, signal, sender,
                     [slot](const auto&... arguments) { guarded([&] { slot(arguments...); }); });
}

// The saved pair's captions are written in the window font.
QImage drawnPair(const ComparedPair& records, const QImage& first, const QImage& second) {
    // Date and description at index 0 belong to the first image and those at index 1 to the
    // second; swapping one side alone would caption the wrong picture.
    return sideBySide({first, records[0].DDate, records[0].description},
                      {second, records[1].DDate, records[1].description}, windowFont());
}

}  // namespace

Program::Program(const Environment& env)
    : environment(env), settings(SystemSettings::load(env.installation.settingsFolder)) {
    // Created before the windows that are given a reference to it, and declared before them in the
    // class, so that it is destroyed after them. The arguments below come from the member
    // environment, not from env, which in main is a temporary that is gone once the program is
    // built.
    DM = std::make_unique<TDM>(settings.databasePassword);
    FormLogin = std::make_unique<TFormLogin>(*DM, session, settings, environment.installation,
                                             environment.today, environment.dialogs, environment.fileDialogs);
    FormAB = std::make_unique<TFormAB>(session, settings, environment.installation, environment.dialogs,
                                       environment.startScript, environment.installPackage);
    FormActivityLog = std::make_unique<TFormActivityLog>(*DM, environment.dialogs);
    FormAddCustomer =
        std::make_unique<TFormAddCustomer>(*DM, session, environment.dialogs, environment.inputLanguage);
    FormAddPicture = std::make_unique<TFormAddPicture>(*DM, session, environment.dialogs,
                                                       environment.fileDialogs, environment.inputLanguage);
    FormBatch = std::make_unique<TFormBatch>(environment.dialogs);
    FormBin = std::make_unique<TFormBin>(*DM, environment.dialogs);
    FormChangePass = std::make_unique<TFormChangePass>(*DM, environment.dialogs, environment.inputLanguage);
    FormChooseCustomer =
        std::make_unique<TFormChooseCustomer>(*DM, environment.dialogs, environment.inputLanguage);
    FormCompare = std::make_unique<TFormCompare>(environment.dialogs, environment.fileDialogs, drawnPair);
    FormConvert = std::make_unique<TFormConvert>();
    FormFullScreen = std::make_unique<TFormFullScreen>(environment.fileDialogs);
    FormGallery = std::make_unique<TFormGallery>(*DM, session);
    FormImages =
        std::make_unique<TFormImages>(*DM, session, environment.dialogs, environment.fileDialogs,
                                      environment.inputLanguage, environment.printDialogs, settings.pageSize);
    FormRestore =
        std::make_unique<TFormRestore>(*DM, environment.installation.dataFolder, settings.databasePassword,
                                       environment.volumes, environment.dialogs);
    FormMain = std::make_unique<TFormMain>(*DM, session, environment.dialogs, environment.inputLanguage);
    connectWindows();
}

// Defined here, where the window types are complete: the header only declares them, and a
// unique_ptr needs the complete type to delete its object.
Program::~Program() = default;

// The archive logged in to, backed up in the background; a failure is told once.
void Program::startDailyBackups() {
    // A login repeated in the same run finds the runner already there and starts no second one.
    if (!environment.backupClock || dailyBackupRunner_)
        return;
    const QString folder = settings.backupFolder(environment.installation.dataFolder);
    // The plan's last value is the claimant, the name under which the backup claims, finishes or
    // releases a day, so workstations sharing an archive need different ones.
    dailyBackup_ = std::make_unique<AutomaticBackup>(
        AutomaticBackupPlan{DM->ADOConnection1.archiveName(), settings.databasePassword, folder,
                            settings.backupGenerations, workstationName()},
        environment.volumes);
    // Works on *dailyBackup_, so it is declared after it in the class and thus destroyed before
    // it.
    dailyBackupRunner_ = std::make_unique<AutomaticBackupRunner>(*dailyBackup_, environment.backupClock);
    // Connected before the start, so that a failure of the very first attempt is told too.
    QObject::connect(dailyBackupRunner_.get(), &AutomaticBackupRunner::failed,
                     [this, folder](const QString& why) {
                         environment.dialogs.inform(automaticBackupFailed.arg(folder, why));
                     });
    dailyBackupRunner_->start();
}

void Program::connectWindows() {
    connectSessionWindows();
    connectCustomerWindows();
    connectPictureWindows();
}

// The login, at the start, and About, whose update may end the run.
void Program::connectSessionWindows() {
    // Handed over after construction, because FormLogin is created before FormConvert exists.
    FormLogin->setConversionWindow(*FormConvert);
    relay(FormLogin.get(), &TFormLogin::loggedIn, [this](const QString& typedPassword) {
        FormChangePass->setLoginPassword(typedPassword);
        // The two limits use different clocks: the log's is in UTC, the bin's in local time. With
        // binDays at 30, a login on 31 May at 10:00 gives the bin a limit of 1 May at 10:00.
        pruneActivity(DM->ADOConnection1, QDateTime::currentDateTimeUtc().addDays(-settings.logKeepDays));
        purgeBin(DM->ADOConnection1, QDateTime::currentDateTime().addDays(-settings.binDays));
        FormMain->show();
        startDailyBackups();
    });
    relay(FormLogin.get(), &TFormLogin::activated, [this] { FormMain->setWindowTitle(programCaption); });
    relay(FormLogin.get(), &TFormLogin::exitAsked, [this] { endProgram(); });
    relay(FormAB.get(), &TFormAB::makerPageWanted,
          [this] { environment.openWebAddress(settings.makerWebAddress); });
    relay(FormAB.get(), &TFormAB::exitAsked, [this] { endProgram(); });
}

// The main window and what it opens.
void Program::connectCustomerWindows() {
    relay(FormMain.get(), &TFormMain::customerFormWanted,
          [this](const CustomerFields& fields) { FormAddCustomer->openWith(fields); });
    relay(FormMain.get(), &TFormMain::picturesWanted, [this](const QString& caption) {
        FormImages->setWindowTitle(caption);
        FormImages->showModal();
    });
    relay(FormMain.get(), &TFormMain::mergeWanted, [this](const NamedCustomer& from) {
        if (const std::optional<NamedCustomer> into = FormChooseCustomer->choose(from.id))
            FormMain->mergeInto(from, *into);
    });
    relay(FormMain.get(), &TFormMain::binWanted, [this] { FormBin->showBin(); });
    relay(FormBin.get(), &TFormBin::restored, [this] { FormMain->View(); });
    relay(FormMain.get(), &TFormMain::passwordChangeWanted, [this] { FormChangePass->showModal(); });
    relay(FormMain.get(), &TFormMain::aboutWanted, [this] { FormAB->showModal(); });
    relay(FormMain.get(), &TFormMain::backupWanted, [this] { FormRestore->showModal(); });
    relay(FormMain.get(), &TFormMain::activityLogWanted, [this] { FormActivityLog->showModal(); });
    relay(FormMain.get(), &TFormMain::exitAsked, [this] { endProgram(); });
    relay(FormAddCustomer.get(), &TFormAddCustomer::customerSaved, [this] { FormMain->View(); });
}

// The picture list and what it opens.
void Program::connectPictureWindows() {
    relay(FormImages.get(), &TFormImages::newPictureWanted, [this] {
        // One window serves new and changed pictures, so each path prepares it before showing it;
        // otherwise it would come up as its last use left it.
        FormAddPicture->prepareNew();
        FormAddPicture->showModal();
    });
    relay(FormImages.get(), &TFormImages::pictureChangeWanted,
          [this](const QString& description, const QByteArray& blob) {
              FormAddPicture->prepareModify(description, blob);
              FormAddPicture->showModal();
          });
    relay(FormImages.get(), &TFormImages::moveWanted, [this](qint64 ownerId) {
        if (const std::optional<NamedCustomer> to = FormChooseCustomer->choose(ownerId))
            FormImages->moveTo(to->id);
    });
    relay(FormImages.get(), &TFormImages::compareWanted,
          [this](const ComparedPair& pair) { FormCompare->showPair(pair); });
    // Shared by the picture list and the add-picture window, so that batches from either are filed
    // over the data module's connection.
    const auto fileBatch = [this](const BatchRequest& request) {
        FormBatch->file(DM->ADOConnection1, request);
    };
    relay(FormImages.get(), &TFormImages::batchWanted, fileBatch);
    relay(FormAddPicture.get(), &TFormAddPicture::batchWanted, fileBatch);
    relay(FormImages.get(), &TFormImages::galleryWanted, [this] { FormGallery->open(); });
    const auto showFullScreen = [this](const PictureView& source) { FormFullScreen->showPicture(source); };
    relay(FormImages.get(), &TFormImages::fullScreenWanted, showFullScreen);
    relay(FormAddPicture.get(), &TFormAddPicture::fullScreenWanted, showFullScreen);
}

void Program::endProgram() {
    // Set before the windows close, so that anything the closing sets off already finds ended()
    // true.
    ended_ = true;
    FormMain->closeAtEnd();
    FormLogin->closeAtEnd();
    // Only asks the event loop to stop: the call returns here, and the windows are destroyed
    // later, when main returns after exec.
    QCoreApplication::exit(0);
}

}  // namespace morvalen

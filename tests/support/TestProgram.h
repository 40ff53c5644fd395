#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "app/Program.h"
#include "support/PdfPrintDialogs.h"
#include "support/RecordingInputLanguage.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

// A whole run of the program in a temporary program folder, with scripted dialogs, started on
// 6 Aban 1400 (28 October 2021). The windows are real; the platform is offscreen. Web pages, scripts
// and packages to install are recorded, never opened, started or installed.
class TestProgram {
public:
    explicit TestProgram(const QDate& today = QDate(2021, 10, 28));
    ~TestProgram();
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    // Starts the run: shows the login window, as the event loop does.
    void start();
    // Logs in to the local archive with the given password through the login window.
    void logIn(const QString& password = QString());

    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScriptedFileDialogs fileDialogs;
    RecordingInputLanguage inputLanguage;
    TempVolumes volumes;  // none until the test adds some
    PdfPrintDialogs printDialogs;
    QList<QUrl> openedWebAddresses;
    QStringList startedScripts;
    QStringList installedPackages;
    // No backups by themselves unless a test sets their clock before start().
    std::function<QDateTime()> backupClock;
    // Where an installed run reads its settings, in place of the system's folder.
    QTemporaryDir systemSettings;
    std::unique_ptr<Program> program;

private:
    QDate today_;
};

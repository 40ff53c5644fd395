#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "session/SessionValues.h"
#include "session/SystemSettings.h"

class Dialogs;
class FileDialogs;
class InputLanguage;
class TDM;
class TFormConvert;
class TFormLogin;
class TFormMain;

// The caption of the login window and of the main window.
inline const QString programCaption = QStringLiteral("نرم افزار مديريت عکس");

// What a run is given from outside: the program folder (ending with a separator), today's date, and
// the seams through which it asks, informs and switches the input language.
struct Environment {
    QString programFolder;
    QDate today;
    Dialogs& dialogs;
    FileDialogs& fileDialogs;
    InputLanguage& inputLanguage;
};

// One run of the program: its session values and settings, and its windows and data module, each
// created once, in a fixed order, the login window first. Windows reach one another through it.
class Program {
public:
    explicit Program(const Environment& environment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const Environment environment;
    SystemSettings settings;
    SessionValues session;

    std::unique_ptr<TFormLogin> FormLogin;
    std::unique_ptr<TFormConvert> FormConvert;
    std::unique_ptr<TDM> DM;
    std::unique_ptr<TFormMain> FormMain;

    // Ends the run: the event loop stops and the program exits with status 0.
    void endProgram();
    bool ended() const { return ended_; }

private:
    bool ended_ = false;
};

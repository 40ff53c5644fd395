#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/ModalWindow.h"

class QGroupBox;
class QLabel;
class QProgressBar;

namespace morvalen {

class ClickableLabel;
class Dialogs;
struct Installation;
class OnlineUpdate;
struct SessionValues;
struct SystemSettings;
class TransientBarProgress;

// The About window: the product's name and version, the maker's logo (a link to the maker's web page)
// and the link that runs the online update.
class TFormAB : public ModalWindow {
    Q_OBJECT
public:
    // The update hands over to its script (startScript) or to the system's package installer
    // (installPackage); each is false when it did not start.
    TFormAB(const SessionValues& session, const SystemSettings& settings, const Installation& installation,
            Dialogs& dialogs, std::function<bool(const QString& scriptPath)> startScript,
            std::function<bool(const QString& packagePath)> installPackage);
    ~TFormAB() override;

    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLabel* Label1;
    ClickableLabel* Label7;
    ClickableLabel* Image1;
    QLabel* Label3;
    QLabel* Label4;
    // Seen only while the update's package downloads.
    QProgressBar* downloadBar;

    void Label7Click();
    void Image1Click();
    void chk_update();

signals:
    void makerPageWanted();
    // The update has handed over and the program must end.
    void exitAsked();

private:
    void FormCreate();
    void buildControls();
    void prepareUpdate();

    const SessionValues& session_;
    const SystemSettings& settings_;
    const Installation& installation_;
    Dialogs& dialogs_;
    std::function<bool(const QString&)> startScript_;
    std::function<bool(const QString&)> installPackage_;
    std::unique_ptr<TransientBarProgress> downloadProgress_;
    std::unique_ptr<OnlineUpdate> update_;
};

}  // namespace morvalen

/*
 * Declares a modal window that owns its progress and logic objects but only borrows the TDM,
 * Volumes and Dialogs it is given. Those three are kept as references, so whoever creates the
 * window must keep them alive until it is gone.
 */
#pragma once

#include <QString>
#include <memory>

#include "ui/ModalWindow.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace morvalen {

class BackupRestore;
class BarProgress;
class Dialogs;
class TDM;
class Volumes;

// The backup and restore window, opened from the main window's exit command. It only presents
// BackupRestore, which does the work.
class TFormRestore : public ModalWindow {
    Q_OBJECT
public:
    TFormRestore(TDM& dm, const QString& dataFolder, const QString& databasePassword, Volumes& volumes,
                 Dialogs& dialogs);
    // Has to be defined where BarProgress and BackupRestore are complete types, since unique_ptr
    // cannot delete the classes that are only forward-declared here.
    ~TFormRestore() override;

    QFrame* GroupBox10;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox4;
    QLabel* Label1;
    QComboBox* DriveComboBox1;
    QFrame* GroupBox1;
    QProgressBar* Gauge1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void FormActivate();
    void DriveComboBox1Change();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildChoice();
    QWidget* buildLocation();
    QWidget* buildGauge();
    QLayout* buildButtons();
    void listVolumes();

    TDM& dm_;
    QString dataFolder_;
    QString databasePassword_;
    Volumes& volumes_;
    Dialogs& dialogs_;
    std::unique_ptr<BarProgress> progress_;
    // Declared after progress_ so that it is destroyed first; swapping the two would let the logic
    // outlive the progress object.
    std::unique_ptr<BackupRestore> logic_;
};

}  // namespace morvalen

#pragma once

#include <memory>

#include "ui/ModalWindow.h"

class ClickableLabel;
class OnlineUpdate;
class Program;
class QGroupBox;
class QLabel;
class QProgressBar;
class TransientBarProgress;

// The About window: the product's name and version, the maker's logo (a link to the maker's web page)
// and the link that runs the online update.
class TFormAB : public ModalWindow {
    Q_OBJECT
public:
    explicit TFormAB(Program& program);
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

private:
    void FormCreate();
    void buildControls();
    void prepareUpdate();

    Program& program_;
    std::unique_ptr<TransientBarProgress> downloadProgress_;
    std::unique_ptr<OnlineUpdate> update_;
};

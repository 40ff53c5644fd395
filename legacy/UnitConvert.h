#pragma once

#include <exception>
#include <functional>

#include "legacy/LegacyConversion.h"
#include "ui/ModalWindow.h"

class QLabel;
class QProgressBar;

namespace morvalen {

// The conversion window: shown while a legacy archive is converted, with a bar of its progress. It has no
// buttons and closes itself when the work ends.
class TFormConvert : public ModalWindow, public ProgressWindow {
    Q_OBJECT
public:
    TFormConvert();

    QLabel* Label1;
    QProgressBar* ProgressBar1;

    // Shows the window modally while work runs, then closes it and passes on what the work threw.
    void showWhile(const std::function<void(ProgressDisplay& progress)>& work) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runWork();

    const std::function<void(ProgressDisplay&)>* work_ = nullptr;
    std::exception_ptr failure_;
};

}  // namespace morvalen

#include "customers/UnitMain.h"

#include <QCloseEvent>

#include "app/Program.h"
#include "ui/Look.h"

TFormMain::TFormMain(Program& program) : program_(program) {
    setObjectName(QStringLiteral("FormMain"));
    dressWindow(this, programCaption, QSize(1017, 586));
    centreOnScreen(this);
}

// No close box: the exit command is the way out.
void TFormMain::closeEvent(QCloseEvent* event) {
    if (program_.ended())
        event->accept();
    else
        event->ignore();
}

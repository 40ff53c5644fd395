#pragma once

#include <QApplication>
#include <QTranslator>

#include "ui/EnterPressesButton.h"

namespace morvalen {

// The application object: right to left, Persian captions on the standard buttons, Enter pressing the
// focused button, and the last net for an exception that an event handler let escape.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtPersian_;
    EnterPressesButton enterPressesButton_;
};

}  // namespace morvalen

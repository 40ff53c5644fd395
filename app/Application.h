#pragma once

#include <QApplication>
#include <QTranslator>

// The application object: right to left, Persian captions on the standard buttons, and the last net
// for an exception that an event handler let escape.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtPersian_;
};

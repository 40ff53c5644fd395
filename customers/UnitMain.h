#pragma once

#include <QWidget>

class Program;

// The main window: the operator's working place after the login, until the program ends.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormMain(Program& program);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
};

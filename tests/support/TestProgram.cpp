#include "support/TestProgram.h"

#include <QLineEdit>
#include <QTest>

#include "session/UnitLogin.h"

TestProgram::TestProgram(const QDate& today) : today_(today) {}

void TestProgram::start() {
    program = std::make_unique<Program>(
        Environment{folder.path(), today_, dialogs, fileDialogs, inputLanguage, volumes});
    program->FormLogin->show();
}

void TestProgram::logIn(const QString& password) {
    if (!program)
        start();
    program->FormLogin->Edit2->setText(password);
    QTest::keyClick(program->FormLogin->Edit2, Qt::Key_Return);
}

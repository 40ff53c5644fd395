#pragma once

#include <QString>
#include <QTextStream>

// The administrator's tool on its terminal. Lines end with Qt::endl, which writes them out at once.
QTextStream& out();
QTextStream& err();

// "usage: morvalen-cli <synopsis>" on standard error; the exit status of a wrong use.
int usage(const QString& synopsis);
// "morvalen-cli <command>: <why>" on standard error; the exit status of a failure.
int failure(const QString& command, const QString& why);

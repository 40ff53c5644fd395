#pragma once

#include <QString>
#include <QTextStream>

namespace morvalen {

// The administrator's tool on its terminal. Lines end with Qt::endl, which writes them out at once.
QTextStream& out();
QTextStream& err();

// The first line of standard input, without its line end: how a password reaches the tool unseen by
// other users of the machine.
QString passwordFromStandardInput();

// "data folder: <folder>": where this installation keeps its archive and backups.
QString dataFolderLine();

// "usage: morvalen-cli <synopsis>" on standard error; the exit status of a wrong use.
int usage(const QString& synopsis);
// "morvalen-cli <command>: <why>" on standard error, with the passwords of server URIs hidden; the exit
// status of a failure.
int failure(const QString& command, const QString& why);

}  // namespace morvalen

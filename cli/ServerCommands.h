#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli add-server NAME URI [--password-stdin]: offers a server archive by name in the login's
// location list. The role's password, when the server asks for one, goes to the password file of the
// user who runs the tool (see ServerPasswordFile.h), never into the settings.
int runAddServerCommand(const QStringList& args);

// morvalen-cli server-password NAME --password-stdin: stores the role's password of the server archive
// that the settings name NAME in the password file of the user who runs the tool, once the server takes
// it. It only reads the settings, so each operator of an installed program runs it for themselves.
int runServerPasswordCommand(const QStringList& args);

}  // namespace morvalen

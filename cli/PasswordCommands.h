#pragma once

#include <QStringList>

namespace morvalen {

// set-password ARCHIVE --password-stdin [--allow-empty]: for the administrator of a shop that no longer
// knows its login password. Stores the first line of standard input, trimmed as every password is, as
// the login password of an archive of ours that opens with the installation's database password. An
// empty or blank line is refused unless --allow-empty asks for the empty password, which lets anyone
// in. Exit status 0 when stored, 1 when refused or the archive cannot be opened or written, 2 for wrong
// use.
int runSetPasswordCommand(const QStringList& args);

}  // namespace morvalen

#pragma once

#include <QStringList>

// set-password ARCHIVE --password-stdin: for the administrator of a shop that no longer knows its
// login password. Stores the first line of standard input, trimmed as every password is, as the login
// password of an archive of ours that opens with the installation's database password; an empty line
// is the empty password, as in the change-password window. Exit status 0 when stored, 1 when the
// archive cannot be opened or written, 2 for wrong use.
int runSetPasswordCommand(const QStringList& args);

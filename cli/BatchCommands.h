#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli add-pictures ARCHIVE CUSTOMER_ID FILE_OR_FOLDER... [--description TEXT]: files every
// picture named, and every picture file in the folders named and their sub-folders, for the customer,
// dated today, one after another; each file without a description gets its file's name. Files that
// cannot be filed and files already filed for the customer are skipped and listed. Progress on standard
// error, a summary on standard output. Exit status 0 when nothing was skipped for a fault (a duplicate is
// none), 1 otherwise or when the archive cannot be opened, 2 for wrong use.
int runAddPicturesCommand(const QStringList& args);

}  // namespace morvalen

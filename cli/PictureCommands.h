#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli add-picture ARCHIVE CUSTOMER_ID FILE DESCRIPTION: files a picture as the picture editor
// does, dated today, its blob in this year's table. Exit status 0 when filed, 1 when the picture, the
// archive or the customer is not there or the picture is too large for a picture blob, 2 for wrong use;
// nothing is filed unless the status is 0.
int runAddPictureCommand(const QStringList& args);

// morvalen-cli export-pictures ARCHIVE DIR: writes every picture as DIR/<customer id>/<record ID>.png,
// skipping and reporting records without a readable picture; never replaces a different file. Exit
// status 0 when every picture is in DIR, 1 when any was skipped or the archive cannot be read, 2 for
// wrong use.
int runExportPicturesCommand(const QStringList& args);

}  // namespace morvalen

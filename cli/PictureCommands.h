#pragma once

#include <QStringList>

// morvalen-cli add-picture ARCHIVE CUSTOMER_ID FILE DESCRIPTION: files a picture as the picture editor
// does, dated today, its blob in this year's table. Exit status 0 when filed, 1 when the picture, the
// archive or the customer is not there, 2 for wrong use.
int runAddPictureCommand(const QStringList& args);

// morvalen-cli export-pictures ARCHIVE DIR: writes every picture as DIR/<customer id>/<record ID>.png,
// skipping and reporting records without a readable picture; never replaces a different file. Exit
// status 0 when every picture is in DIR, 1 when any was skipped or the archive cannot be read, 2 for
// wrong use.
int runExportPicturesCommand(const QStringList& args);

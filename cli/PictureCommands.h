#pragma once

#include <QStringList>

// morvalen-cli add-picture ARCHIVE CUSTOMER_ID FILE DESCRIPTION: files a picture as the picture editor
// does, dated today, its blob in this year's table.
int runAddPictureCommand(const QStringList& args);

// morvalen-cli export-pictures ARCHIVE DIR: writes every picture as DIR/<customer id>/<record ID>.png,
// skipping and reporting records without a readable picture; never replaces a different file.
int runExportPicturesCommand(const QStringList& args);

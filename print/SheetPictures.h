#pragma once

#include <QList>

#include "database/CustomerPictures.h"
#include "print/ContactSheet.h"

namespace morvalen {

class DatabaseConnection;

// The records as a contact sheet shows them, with their stored previews: no blob is read.
QList<SheetPicture> sheetPictures(DatabaseConnection& connection, const QList<PictureEntry>& records);

}  // namespace morvalen

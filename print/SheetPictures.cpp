/*
 * Looks up the stored preview of each record in turn; a record without one stays in the list with
 * empty bytes, so order and count match the records given.
 */
#include "print/SheetPictures.h"

#include "database/YearTables.h"

namespace morvalen {

QList<SheetPicture> sheetPictures(DatabaseConnection& connection, const QList<PictureEntry>& records) {
    QList<SheetPicture> pictures;
    for (const PictureEntry& record : records) {
        const std::optional<StoredPreview> preview = ReadPreview(connection, record.ID);
        pictures.append({preview ? preview->bytes : QByteArray(), record.DDate, record.description});
    }
    return pictures;
}

}  // namespace morvalen

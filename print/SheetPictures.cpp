#include "print/SheetPictures.h"

#include "database/YearTables.h"

QList<SheetPicture> sheetPictures(DatabaseConnection& connection, const QList<PictureEntry>& records) {
    QList<SheetPicture> pictures;
    for (const PictureEntry& record : records) {
        const std::optional<StoredPreview> preview = ReadPreview(connection, record.ID);
        pictures.append({preview ? preview->bytes : QByteArray(), record.DDate, record.description});
    }
    return pictures;
}

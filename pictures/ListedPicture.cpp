/*
 * Reads what the windows need of a record in the shared picture list. The row gives the ID and the
 * yearly table: a preview is found by ID alone, a blob by table and ID. Both listedPicture() forms
 * and the short listedPictureAt() lead to the last listedPictureAt(), which reads the preview at
 * once and leaves the blob to a FullPicture.
 */
#include "pictures/ListedPicture.h"

#include "database/FullPictureSource.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "session/SessionValues.h"

namespace morvalen {

QByteArray readListedPicture(TDM& dm, SessionValues& session) {
    const Query& list = dm.Query_imageinfo;
    // Set before the blob is read, so the session names this row even when the read fails.
    session.ID_info = list.FieldByName(QStringLiteral("ID")).toInt();
    const QString table = trimmedText(list.FieldByName(QStringLiteral("TableName")).toString());
    chk_db(dm.ADOConnection1, table);
    return ReadPictureBlob(dm.ADOConnection1, table, session.ID_info);
}

namespace {

// Read on a connection of the worker's own, unless the window's connection holds the archive alone (a
// network folder): then the window's thread reads it, as only that connection can.
FullPicture fullPictureOf(TDM& dm, const QString& table, qint32 ID) {
    // This reader holds dm by reference, so dm must outlive the FullPicture.
    if (dm.ADOConnection1.HeldExclusively())
        return FullPicture([&dm, table, ID] { return ReadPictureBlob(dm.ADOConnection1, table, ID); },
                           FullPicture::ReadOn::Caller);
    // Everything is captured by value, the archive's name included, so the worker never touches
    // dm.
    return FullPicture([archive = dm.ADOConnection1.archiveName(), table, ID] {
        return readRecordBlobApart(archive, table, ID);
    });
}

}  // namespace

ListedPicture listedPicture(TDM& dm, SessionValues& session) {
    DecodedPreviews previews;
    return listedPicture(dm, session, previews);
}

ListedPicture listedPicture(TDM& dm, SessionValues& session, DecodedPreviews& previews) {
    // RecNo counts from 1 and rows from 0: record 3 is row 2.
    ListedPicture listed = listedPictureAt(dm, dm.Query_imageinfo.RecNo() - 1, previews);
    session.ID_info = listed.ID;
    return listed;
}

ListedPicture listedPictureAt(TDM& dm, int row) {
    DecodedPreviews previews;
    return listedPictureAt(dm, row, previews);
}

ListedPicture listedPictureAt(TDM& dm, int row, DecodedPreviews& previews) {
    const Query& list = dm.Query_imageinfo;
    ListedPicture listed;
    listed.ID = list.valueAt(row, list.FieldIndex(QStringLiteral("ID"))).toInt();
    const QString table =
        trimmedText(list.valueAt(row, list.FieldIndex(QStringLiteral("TableName"))).toString());
    chk_db(dm.ADOConnection1, table);
    // Without a stored preview, preview and pictureSize stay empty, but the full picture can still
    // be asked for.
    if (const std::optional<StoredPreview> stored = ReadPreview(dm.ADOConnection1, listed.ID)) {
        listed.preview = previews.read({listed.ID, stored->bytes});
        listed.pictureSize = stored->pictureSize;
    }
    listed.full = fullPictureOf(dm, table, listed.ID);
    return listed;
}

std::optional<DecodedPreviews::Stored> storedPreviewAt(TDM& dm, int row) {
    const Query& list = dm.Query_imageinfo;
    const qint32 ID = list.valueAt(row, list.FieldIndex(QStringLiteral("ID"))).toInt();
    if (const std::optional<StoredPreview> stored = ReadPreview(dm.ADOConnection1, ID))
        return DecodedPreviews::Stored{ID, stored->bytes};
    return std::nullopt;
}

}  // namespace morvalen

#include "pictures/ListedPicture.h"

#include "database/TrimmedText.h"
#include "database/YearTables.h"
#include "pictures/FullPictureSource.h"
#include "pictures/PicturePreview.h"
#include "session/SessionValues.h"
#include "session/UnitDM.h"

QByteArray readListedPicture(TDM& dm, SessionValues& session) {
    const Query& list = dm.Query_imageinfo;
    session.ID_info = list.FieldByName(QStringLiteral("ID")).toInt();
    const QString table = trimmedText(list.FieldByName(QStringLiteral("TableName")).toString());
    chk_db(dm.ADOConnection1, table);
    return ReadPictureBlob(dm.ADOConnection1, table, session.ID_info);
}

namespace {

// Read on a connection of the worker's own, unless the window's connection holds the archive alone (a
// network folder): then the window's thread reads it, as only that connection can.
FullPicture fullPictureOf(TDM& dm, const QString& table, qint32 ID) {
    if (dm.ADOConnection1.HeldExclusively())
        return FullPicture([&dm, table, ID] { return ReadPictureBlob(dm.ADOConnection1, table, ID); },
                           FullPicture::ReadOn::Caller);
    return FullPicture([archive = dm.ADOConnection1.archiveName(), table, ID] {
        return readRecordBlobApart(archive, table, ID);
    });
}

}  // namespace

ListedPicture listedPicture(TDM& dm, SessionValues& session) {
    ListedPicture listed = listedPictureAt(dm, dm.Query_imageinfo.RecNo() - 1);
    session.ID_info = listed.ID;
    return listed;
}

ListedPicture listedPictureAt(TDM& dm, int row) {
    const Query& list = dm.Query_imageinfo;
    ListedPicture listed;
    listed.ID = list.valueAt(row, list.FieldIndex(QStringLiteral("ID"))).toInt();
    const QString table =
        trimmedText(list.valueAt(row, list.FieldIndex(QStringLiteral("TableName"))).toString());
    chk_db(dm.ADOConnection1, table);
    if (const std::optional<StoredPreview> stored = ReadPreview(dm.ADOConnection1, listed.ID)) {
        listed.preview = PicturePreview::read(stored->bytes);
        listed.pictureSize = stored->pictureSize;
    }
    listed.full = fullPictureOf(dm, table, listed.ID);
    return listed;
}

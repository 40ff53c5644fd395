#include "pictures/ListedPicture.h"

#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/FullPictureSource.h"
#include "pictures/PicturePreview.h"
#include "session/SessionValues.h"
#include "session/TrimmedText.h"

QByteArray readListedPicture(TDM& dm, SessionValues& session) {
    const Query& list = dm.Query_imageinfo;
    session.ID_info = list.FieldByName(QStringLiteral("ID")).toInt();
    const QString table = trimmedText(list.FieldByName(QStringLiteral("TableName")).toString());
    chk_db(dm, table);
    return ReadPictureBlob(dm, table, session.ID_info);
}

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
    chk_db(dm, table);
    if (const std::optional<StoredPreview> stored = ReadPreview(dm, listed.ID)) {
        listed.preview = PicturePreview::read(stored->bytes);
        listed.pictureSize = stored->pictureSize;
    }
    listed.full = FullPicture([archive = dm.ADOConnection1.fileName(), table, ID = listed.ID] {
        return readRecordBlobApart(archive, table, ID);
    });
    return listed;
}

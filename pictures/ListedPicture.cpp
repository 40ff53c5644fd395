#include "pictures/ListedPicture.h"

#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "session/SessionValues.h"
#include "session/TrimmedText.h"

QByteArray readListedPicture(TDM& dm, SessionValues& session) {
    const Query& list = dm.Query_imageinfo;
    session.ID_info = list.FieldByName(QStringLiteral("ID")).toInt();
    const QString table = trimmedText(list.FieldByName(QStringLiteral("TableName")).toString());
    chk_db(dm, table);
    return ReadPictureBlob(dm, table, session.ID_info);
}

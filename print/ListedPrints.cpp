/*
 * Gathers what the contact sheet and the single-picture print take from the shared picture list.
 * The sheet walks the rows by number, so the list's current record plays no part in it, while the
 * caption reads just that record. Both trim the stored date and description, and both fall back to
 * an empty name when the customer lookup gives none.
 */
#include "print/ListedPrints.h"

#include "database/CustomerPictures.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "print/SheetPictures.h"
#include "session/SessionValues.h"

namespace morvalen {

namespace {

QList<PictureEntry> listedEntries(const Query& list) {
    // The column positions hold for the whole list, so they are looked up once before the loop.
    const int ID = list.FieldIndex(QStringLiteral("ID"));
    const int DDate = list.FieldIndex(QStringLiteral("DDate"));
    const int description = list.FieldIndex(QStringLiteral("Description"));
    QList<PictureEntry> entries;
    for (int row = 0; row < list.RecordCount(); ++row)
        entries.append({list.valueAt(row, ID).toInt(), trimmedText(list.valueAt(row, DDate).toString()),
                        trimmedText(list.valueAt(row, description).toString())});
    return entries;
}

}  // namespace

ListedSheet listedSheet(TDM& dm, const SessionValues& session) {
    DatabaseConnection& connection = dm.ADOConnection1;
    return {{customerName(connection, session.ID_Customer).value_or(QString()), session.DDate},
            sheetPictures(connection, listedEntries(dm.Query_imageinfo))};
}

PictureCaption listedCaption(TDM& dm) {
    const Query& list = dm.Query_imageinfo;
    const auto text = [&](const char* field) {
        return trimmedText(list.FieldByName(QLatin1String(field)).toString());
    };
    return {customerName(dm.ADOConnection1, list.FieldByName(QStringLiteral("Radif_Customer")).toLongLong())
                .value_or(QString()),
            text("DDate"), text("Description")};
}

}  // namespace morvalen

#include "pictures/PictureEditor.h"

#include "database/DatabaseError.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/FileSize.h"
#include "pictures/PictureBlob.h"
#include "session/SessionValues.h"
#include "session/TrimmedText.h"
#include "ui/Dialogs.h"

namespace {

// Larger files slow the archive down; storing one is asked about first.
constexpr qint64 kLargeFileBytes = 500000;

// The stored `TableName` of a picture record; throws DatabaseError when there is no such record.
QString tableNameOf(TDM& dm, qint32 ID) {
    Query& query = dm.Query_temp2;
    query.Close();
    query.SQL.clear();
    query.SQL << QStringLiteral("select * from Image_info where ID=:P1");
    query.setParameter(QStringLiteral("P1"), ID);
    query.Open();
    if (query.IsEmpty())
        throw DatabaseError(("no picture record " + QString::number(ID)).toStdString());
    const QString tableName = query.FieldByName(QStringLiteral("TableName")).toString();
    query.Close();
    return tableName;
}

}  // namespace

PictureEditor::PictureEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs)
    : dm_(dm), session_(session), dialogs_(dialogs) {}

PictureEditor::Next PictureEditor::Store(const EditorContents& contents) {
    if (!sizeAccepted(contents.chosenPath))
        return Next::StayOpen;
    const QString description = trimmedText(contents.description);
    if (description.isEmpty()) {
        dialogs_.inform(QStringLiteral("لطفا توضيحات اين تصوير را مشخص نماييد"));
        return Next::FocusDescription;
    }
    chk_db(dm_, session_.Sal);
    // A view without a picture has nothing to store, whatever the count says.
    if (contents.Clk == 0 || !contents.pictureShown || contents.picture.isNull()) {
        dialogs_.inform(QStringLiteral("لطفا تصوير مورد نظر را انتخاب کنيد"));
        return Next::StayOpen;
    }
    bool stored = true;
    if (session_.Flag2 == 1)
        stored = add(description, contents.picture);
    else if (session_.Flag2 == 2)
        stored = modify(description, contents.picture);
    return stored ? Next::Close : Next::StayOpen;
}

bool PictureEditor::sizeAccepted(const QString& path) {
    if (FileSize(path) <= kLargeFileBytes)
        return true;
    return dialogs_.ask(
        QStringLiteral(
            "حجم این فایل بزرگ می باشد ذخیره آن در دیتابیس باعث کندی برنامه میشود آیا میخواهید ذخیره کنید؟"),
        DialogIcon::Warning);
}

// The record and its picture go in together, so a failure leaves no record without a picture.
bool PictureEditor::add(const QString& description, const QImage& picture) {
    try {
        addPicture(dm_, {session_.ID_Customer, session_.DDate, session_.Sal, description,
                         PictureBlob::write(picture)});
    } catch (const DatabaseError&) {
        dialogs_.inform(QStringLiteral("خطا در ذخيره سازي"));
        return false;
    }
    listNewRecord();
    return true;
}

// The description, the date and the picture change together or not at all.
bool PictureEditor::modify(const QString& description, const QImage& picture) {
    try {
        const QString tableName = tableNameOf(dm_, session_.ID_info);
        modifyPicture(
            dm_, {session_.ID_info, tableName, session_.DDate, description, PictureBlob::write(picture)});
    } catch (const DatabaseError&) {
        dialogs_.inform(QStringLiteral("خطا در ذخيره سازي"));
        return false;
    }
    return true;
}

// The customer's list, on its last row: the new record, as IDs only grow.
void PictureEditor::listNewRecord() {
    Query& list = dm_.Query_imageinfo;
    list.Close();
    list.SQL.clear();
    list.SQL << QStringLiteral("Select * From image_info where Radif_Customer=:P1 order by id");
    list.setParameter(QStringLiteral("P1"), session_.ID_Customer);
    list.Open();
    list.Last();
}

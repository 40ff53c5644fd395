#include "pictures/PictureEditor.h"

#include "database/DatabaseError.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/FileSize.h"
#include "pictures/PictureStore.h"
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

QFuture<PictureEditor::Next> PictureEditor::Store(const EditorContents& contents, QObject& context) {
    if (!sizeAccepted(contents.chosenPath))
        return QtFuture::makeReadyFuture(Next::StayOpen);
    const QString description = trimmedText(contents.description);
    if (description.isEmpty()) {
        dialogs_.inform(QStringLiteral("لطفا توضيحات اين تصوير را مشخص نماييد"));
        return QtFuture::makeReadyFuture(Next::FocusDescription);
    }
    chk_db(dm_, session_.Sal);
    // A view without a picture has nothing to store, whatever the count says.
    if (contents.Clk == 0 || !contents.pictureShown || contents.picture.isNull()) {
        dialogs_.inform(QStringLiteral("لطفا تصوير مورد نظر را انتخاب کنيد"));
        return QtFuture::makeReadyFuture(Next::StayOpen);
    }
    if (session_.Flag2 != 1 && session_.Flag2 != 2)
        return QtFuture::makeReadyFuture(Next::Close);
    // Without a new file the stored bytes go back as they are: the writer knows 24-bit colour and alpha
    // only, and an older blob may hold more depth or other channels.
    return PictureStore::prepare(contents.picture, contents.storedBlob)
        .then(&context, [editor = *this, description](const StoredPicture& stored) mutable {
            return editor.filed(description, stored);
        });
}

PictureEditor::Next PictureEditor::filed(const QString& description, const StoredPicture& stored) {
    if (!file(description, stored)) {
        dialogs_.inform(QStringLiteral("خطا در ذخيره سازي"));
        return Next::StayOpen;
    }
    if (session_.Flag2 == 1)
        listNewRecord();
    return Next::Close;
}

bool PictureEditor::sizeAccepted(const QString& path) {
    if (FileSize(path) <= kLargeFileBytes)
        return true;
    return dialogs_.ask(
        QStringLiteral(
            "حجم این فایل بزرگ می باشد ذخیره آن در دیتابیس باعث کندی برنامه میشود آیا میخواهید ذخیره کنید؟"),
        DialogIcon::Warning);
}

// A new record with its blob and preview, or the record's new description, date, blob and preview: each
// all or nothing. An empty blob, of a picture no blob can hold, is never filed.
bool PictureEditor::file(const QString& description, const StoredPicture& stored) {
    if (stored.blob.isEmpty())
        return false;
    try {
        if (session_.Flag2 == 1)
            addPicture(dm_, {session_.ID_Customer, session_.DDate, session_.Sal, description, stored.blob,
                             stored.preview});
        else
            modifyPicture(dm_, {session_.ID_info, tableNameOf(dm_, session_.ID_info), session_.DDate,
                                description, stored.blob, stored.preview});
    } catch (const DatabaseError&) {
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

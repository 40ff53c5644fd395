#include "pictures/PictureEditor.h"

#include <QtConcurrent/QtConcurrentRun>
#include <optional>

#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/PictureRecords.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/FileSize.h"
#include "pictures/PictureList.h"
#include "pictures/PictureStore.h"
#include "pictures/PictureWorkers.h"
#include "seams/Dialogs.h"
#include "session/SessionValues.h"

namespace morvalen {

namespace {

// Larger files slow the archive down; storing one is asked about first.
constexpr qint64 kLargeFileBytes = 500000;

// A new record with its blob and preview, or the record's new description, date, blob and preview: each
// all or nothing. An empty blob, of a picture no blob can hold, is never filed. Returns the record's ID,
// or nothing when nothing was filed.
PictureEditor::Filed file(DatabaseConnection& connection, const PictureFiling& filing,
                          const StoredPicture& stored) {
    if (stored.blob.isEmpty())
        return {};
    try {
        if (filing.Flag2 == 1)
            return {addPicture(connection, {filing.ID_Customer, filing.DDate, filing.Sal, filing.description,
                                            stored.blob, stored.preview, stored.digest})};
        modifyPicture(connection,
                      {filing.ID_info, filing.infoCustomerId,
                       pictureTableName(connection, filing.ID_info, filing.infoCustomerId), filing.DDate,
                       filing.description, stored.blob, stored.preview, stored.digest});
        return {filing.ID_info};
    } catch (const RecordGone&) {
        return {std::nullopt, true};
    } catch (const DatabaseError&) {
        return {};
    }
}

// Files on a connection of its own, on the calling worker thread: writing and committing a photo's blob
// takes longer than a window may stand still.
PictureEditor::Filed fileOnOwnConnection(const QString& archive, const PictureFiling& filing,
                                         const StoredPicture& stored) {
    DatabaseConnection connection;
    try {
        connection.OpenSibling(archive);
    } catch (const DatabaseError&) {
        return {};
    }
    return file(connection, filing, stored);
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
    chk_db(dm_.ADOConnection1, session_.Sal);
    // A view without a picture has nothing to store, whatever the count says.
    if (contents.Clk == 0 || !contents.pictureShown || contents.picture.isNull()) {
        dialogs_.inform(QStringLiteral("لطفا تصوير مورد نظر را انتخاب کنيد"));
        return QtFuture::makeReadyFuture(Next::StayOpen);
    }
    if (session_.Flag2 != 1 && session_.Flag2 != 2)
        return QtFuture::makeReadyFuture(Next::Close);
    // Without a new file the stored bytes go back as they are.
    const PictureFiling filing{
        session_.Flag2, session_.ID_Customer, session_.ID_info, session_.infoCustomerId,
        session_.DDate, session_.Sal,         description};
    // An archive that the window's connection holds alone takes the write on that connection, here.
    if (dm_.ADOConnection1.HeldExclusively())
        return QtConcurrent::run(&pictureWorkers(), &PictureStore::make, contents.picture, contents.blob)
            .then(&context, [editor = *this, filing](const StoredPicture& stored) mutable {
                return editor.afterFiling(file(editor.dm_.ADOConnection1, filing, stored));
            });
    const QString archive = dm_.ADOConnection1.archiveName();
    return QtConcurrent::run(&pictureWorkers(),
                             [archive, filing, picture = contents.picture, blob = contents.blob] {
                                 return fileOnOwnConnection(archive, filing,
                                                            PictureStore::make(picture, blob));
                             })
        .then(&context, [editor = *this](const Filed& filed) mutable { return editor.afterFiling(filed); });
}

// A record deleted elsewhere cannot take the change: the window closes, and the list reloads without it.
PictureEditor::Next PictureEditor::afterFiling(const Filed& filed) {
    if (filed.recordGone) {
        dialogs_.inform(kPictureGone);
        return Next::Close;
    }
    if (!filed.ID) {
        dialogs_.inform(QStringLiteral("خطا در ذخيره سازي"));
        return Next::StayOpen;
    }
    if (session_.Flag2 == 1)
        listNewRecord(*filed.ID);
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

// The customer's list, on the new record: the last row, unless another workstation filed a record for
// the customer in the meantime.
void PictureEditor::listNewRecord(qint32 ID) {
    Query& list = dm_.Query_imageinfo;
    listCustomerPictures(list, session_.ID_Customer);
    list.Last();
    while (list.RecNo() > 1 && list.FieldByName(QStringLiteral("ID")).toInt() != ID)
        list.Prior();
}

}  // namespace morvalen

#include "pictures/PictureList.h"

#include <utility>

#include "database/DatabaseError.h"
#include "database/LetterForms.h"
#include "database/LikePattern.h"
#include "database/PictureRecords.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "database/YearlyTable.h"
#include "seams/Dialogs.h"
#include "session/SessionValues.h"

const QString kPictureGone = QStringLiteral("اين عکس ديگر وجود ندارد");

PictureList::PictureList(TDM& dm, SessionValues& session, Dialogs& dialogs,
                         DecodedPreviews::Decoder decodePreview)
    : dm_(dm), session_(session), dialogs_(dialogs), previews_(std::move(decodePreview)) {}

void PictureList::View() {
    listCustomerPictures(dm_.Query_imageinfo, session_.ID_Customer);
}

void PictureList::Search(const QString& typed) {
    const QString pattern = likePrefix(foldedLetterForms(trimmedText(typed)));
    Query& list = dm_.Query_imageinfo;
    // The folded twins of the date and the description, so that either letter form and either kind
    // of digits finds the other.
    for (const char* column : {"DDate_fold", "Description_fold"}) {
        listPicturesLike(list, QLatin1String(column), pattern);
        if (!list.IsEmpty())
            return;
    }
}

bool PictureList::IsEmpty() const {
    return dm_.Query_imageinfo.IsEmpty();
}

QString PictureList::currentTable() const {
    return trimmedText(dm_.Query_imageinfo.FieldByName(QStringLiteral("TableName")).toString());
}

// A record whose table name is not a year has no picture that any statement could read; the operator is
// told, rather than left with the picture of the record shown before.
bool PictureList::currentRecordReadable() {
    if (isYearlyTableName(currentTable()))
        return true;
    dialogs_.inform(QStringLiteral("خطا در خواندن عکس"));
    return false;
}

std::optional<ListedPicture> PictureList::LoadImage() {
    if (IsEmpty() || !currentRecordReadable())
        return std::nullopt;
    ListedPicture listed = listedPicture(dm_, session_, previews_);
    prepareNeighbours();
    return listed;
}

void PictureList::prepareNeighbours() {
    const Query& list = dm_.Query_imageinfo;
    std::vector<DecodedPreviews::Stored> neighbours;
    for (const int row : {list.RecNo() - 2, list.RecNo()})
        if (row >= 0 && row < list.RecordCount())
            if (std::optional<DecodedPreviews::Stored> stored = storedPreviewAt(dm_, row))
                neighbours.push_back(std::move(*stored));
    previews_.prepare(neighbours);
}

// A row that another program deleted after the list was read reads as empty values.
bool PictureList::currentRecordGone() {
    return dm_.Query_imageinfo.FieldByName(QStringLiteral("ID")).isNull();
}

// The operator is told, and the list shows what is left, near where it was.
void PictureList::reportGone() {
    dialogs_.inform(kPictureGone);
    View();
    returnToRememberedRow();
}

std::optional<PictureList::Modification> PictureList::prepareModify() {
    if (IsEmpty())
        return std::nullopt;
    Query& list = dm_.Query_imageinfo;
    rememberedRow_ = list.RecNo();
    if (currentRecordGone()) {
        reportGone();
        return std::nullopt;
    }
    if (!currentRecordReadable())
        return std::nullopt;
    Modification modification;
    modification.description = trimmedText(list.FieldByName(QStringLiteral("description")).toString());
    modification.blob = readListedPicture(dm_, session_);
    session_.infoCustomerId = list.FieldByName(QStringLiteral("Radif_Customer")).toInt();
    session_.Flag2 = 2;
    return modification;
}

void PictureList::afterModify() {
    View();
    returnToRememberedRow();
}

void PictureList::prepareNew() {
    session_.Flag2 = 1;
}

bool PictureList::Delete() {
    if (IsEmpty() ||
        !dialogs_.ask(QStringLiteral("آيا ميخواهيد اين اطلاعات را حذف نماييد؟"), DialogIcon::Error))
        return false;
    rememberedRow_ = dm_.Query_imageinfo.RecNo();
    if (currentRecordGone()) {
        reportGone();
        return true;
    }
    const QString table = currentTable();
    session_.ID_info = dm_.Query_imageinfo.FieldByName(QStringLiteral("ID")).toInt();
    session_.infoCustomerId = dm_.Query_imageinfo.FieldByName(QStringLiteral("Radif_Customer")).toInt();
    chk_db(dm_.ADOConnection1, table);
    try {
        DeletePicture(dm_.ADOConnection1, session_.ID_info, session_.infoCustomerId, table);
    } catch (const RecordGone&) {
        reportGone();
        return true;
    } catch (const DatabaseError&) {
        // Nothing was deleted; above all, a record whose stored table name is not a year.
        dialogs_.inform(QStringLiteral("خطا در حذف عکس"));
        return false;
    }
    View();
    returnToRememberedRow();
    return true;
}

// When that row no longer exists, as after deleting the last one, the list stays on its first row.
void PictureList::returnToRememberedRow() {
    dm_.Query_imageinfo.setRecNo(rememberedRow_);
}

#include "pictures/PictureList.h"

#include <utility>

#include "customers/CustomerList.h"
#include "database/CustomerRecords.h"
#include "database/DatabaseError.h"
#include "database/LetterForms.h"
#include "database/LikePattern.h"
#include "database/PictureOwners.h"
#include "database/PictureRecords.h"
#include "database/RecycleBin.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "database/YearlyTable.h"
#include "seams/Dialogs.h"
#include "session/SessionValues.h"

namespace morvalen {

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

std::optional<qint64> PictureList::prepareMove() {
    if (IsEmpty())
        return std::nullopt;
    const Query& list = dm_.Query_imageinfo;
    rememberedRow_ = list.RecNo();
    if (currentRecordGone()) {
        reportGone();
        return std::nullopt;
    }
    movedID_ = list.FieldByName(QStringLiteral("ID")).toInt();
    return list.FieldByName(QStringLiteral("Radif_Customer")).toLongLong();
}

void PictureList::Move(qint64 customerId) {
    try {
        movePicture(dm_.ADOConnection1, movedID_, customerId);
    } catch (const RecordGone&) {
        dialogs_.inform(customerExists(dm_.ADOConnection1, customerId) ? kPictureGone : kCustomerGone);
    }
    View();
    returnToRememberedRow();
}

std::optional<ComparedPair> PictureList::comparedPair(const std::vector<int>& rows) {
    if (rows.size() != 2) {
        dialogs_.inform(QStringLiteral("لطفا دو عکس را براي مقايسه انتخاب کنيد"));
        return std::nullopt;
    }
    const Query& list = dm_.Query_imageinfo;
    const int idField = list.FieldIndex(QStringLiteral("ID"));
    for (const int row : rows) {
        if (list.valueAt(row, idField).isNull()) {
            rememberedRow_ = list.RecNo();
            reportGone();
            return std::nullopt;
        }
        if (!isYearlyTableName(tableAt(row))) {
            dialogs_.inform(QStringLiteral("خطا در خواندن عکس"));
            return std::nullopt;
        }
    }
    ComparedPair pair{comparedAt(rows[0]), comparedAt(rows[1])};
    // Dates are written yyyy/mm/dd, so their text sorts as they do; a picture changed is dated anew.
    const auto earlier = [](const ComparedRecord& a, const ComparedRecord& b) {
        return std::pair(a.DDate, a.listed.ID) < std::pair(b.DDate, b.listed.ID);
    };
    if (earlier(pair[1], pair[0]))
        std::swap(pair[0], pair[1]);
    return pair;
}

QString PictureList::tableAt(int row) const {
    const Query& list = dm_.Query_imageinfo;
    return trimmedText(list.valueAt(row, list.FieldIndex(QStringLiteral("TableName"))).toString());
}

ComparedRecord PictureList::comparedAt(int row) {
    const Query& list = dm_.Query_imageinfo;
    const auto text = [&](const char* field) {
        return trimmedText(list.valueAt(row, list.FieldIndex(QLatin1String(field))).toString());
    };
    return {listedPictureAt(dm_, row, previews_), text("DDate"), text("Description")};
}

}  // namespace morvalen

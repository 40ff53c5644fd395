/*
 * Carries out the bin window's work on the database connection and reports through the dialogs.
 * View() fills the list that the rows index, and both commands take their item from it by row and
 * then read it again, so a row number holds only until the next command. Previews are not part of
 * the list: each is fetched by its item's id when asked for.
 */
#include "pictures/BinList.h"

#include <QBuffer>
#include <QImageReader>

#include "database/DatabaseError.h"
#include "database/UnitDM.h"
#include "seams/Dialogs.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

const QString kItemGone = QStringLiteral("اين مورد ديگر قابل بازگرداني نيست");

}  // namespace

BinList::BinList(TDM& dm, Dialogs& dialogs) : dm_(dm), dialogs_(dialogs) {}

void BinList::View() {
    items_ = binContents(dm_.ADOConnection1);
}

QString BinList::kindText(const BinnedItem& item) {
    return item.kind == BinnedItem::Kind::Picture ? QStringLiteral("عکس") : QStringLiteral("مشتري");
}

QString BinList::binnedText(const BinnedItem& item) {
    // Date and hour both come from the local time: at three and a half hours ahead, 22:00 UTC
    // shows as 01:30 of the next day.
    const QDateTime local = item.binnedAt.toLocalTime();
    if (!local.isValid())
        return {};
    Tsolardatetype date;
    shamsi_now(date, local.date());
    return date.str1 + u' ' + local.toString(QStringLiteral("HH:mm"));
}

// Decoded at the box's size, which a JPEG does in a fraction of the time of its whole size: the list
// decodes every binned picture's preview as it opens.
QImage BinList::preview(const BinnedItem& item, QSize box) {
    if (item.kind != BinnedItem::Kind::Picture)
        return {};
    QByteArray bytes = binnedPreview(dm_.ADOConnection1, item.id);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpeg");
    // Must be set before read(). A preview of 400 by 300 in a box of 100 by 100 is decoded at 100
    // by 75.
    reader.setScaledSize(reader.size().scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

bool BinList::Restore(int row) {
    const BinnedItem item = items_.at(row);
    try {
        const RestoredItem restored = item.kind == BinnedItem::Kind::Picture
                                          ? restorePictureFromBin(dm_.ADOConnection1, item.id)
                                          : restoreCustomerFromBin(dm_.ADOConnection1, item.id);
        if (!restored.mobileTakenAway.isEmpty())
            dialogs_.inform(QStringLiteral("مشتري بدون شماره موبايل %1 بازگردانده شد، زيرا اين شماره اکنون از"
                                           " آن مشتري شماره %2 است.")
                                .arg(restored.mobileTakenAway)
                                .arg(restored.mobileTakenBy));
        View();
        return true;
    } catch (const RecordGone&) {
        // The item went from the bin after the list was read. Only this exception is handled here;
        // any other goes on to the caller, with the list left as it was.
        dialogs_.inform(kItemGone);
        View();
        return false;
    }
}

void BinList::DeleteForGood(int row) {
    const BinnedItem item = items_.at(row);
    if (dialogs_.ask(QStringLiteral("آيا ميخواهيد اين مورد براي هميشه حذف شود؟"), DialogIcon::Warning))
        deleteFromBin(dm_.ADOConnection1, item.kind, item.id);
    // Runs after a refusal too, so the list is fresh whatever the answer.
    View();
}

}  // namespace morvalen

#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "database/RecycleBin.h"

namespace morvalen {

class Dialogs;
class TDM;

// The bin window's logic: what the bin holds, newest first, and its two commands, restore and delete
// for good. Another workstation may restore or purge an item meanwhile; that is told, and the list read
// again.
class BinList {
public:
    BinList(TDM& dm, Dialogs& dialogs);

    // Reads the bin again.
    void View();
    const QList<BinnedItem>& items() const { return items_; }

    // The row's texts as the list shows them.
    static QString kindText(const BinnedItem& item);
    // The local solar date and time the item was binned.
    static QString binnedText(const BinnedItem& item);
    // The preview of a binned picture, decoded at the size that fits the box; null for a customer or a
    // picture without one.
    QImage preview(const BinnedItem& item, QSize box);

    // Puts the row's item back; a customer who comes back without the mobile number someone else took
    // meanwhile is told so. The list is read again; true when the item came back.
    bool Restore(int row);
    // Deletes the row's item for good, after the question; the list is read again.
    void DeleteForGood(int row);

private:
    TDM& dm_;
    Dialogs& dialogs_;
    QList<BinnedItem> items_;
};

}  // namespace morvalen

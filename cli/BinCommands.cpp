/*
 * Lists the bin, puts one item back, or empties out what is too old. Each command opens the
 * archive for the length of its try block, makes one call into the recycle bin's functions and
 * keeps the result in a variable declared outside, so that printing happens after the archive is
 * released. Wrong arguments are refused before the archive is opened.
 */
#include "cli/BinCommands.h"

#include <QTextStream>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "cli/ToolInstallation.h"
#include "database/DatabaseError.h"
#include "database/RecycleBin.h"

namespace morvalen {

namespace {

QString kindName(BinnedItem::Kind kind) {
    return kind == BinnedItem::Kind::Picture ? QStringLiteral("picture") : QStringLiteral("customer");
}

}  // namespace

int runBinCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("bin ARCHIVE"));
    QList<BinnedItem> items;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        items = binContents(archive.dm.ADOConnection1);
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("bin"), QString::fromUtf8(e.what()));
    }
    // The time of binning is turned into local time for the reader; the ID shown here is the one
    // restore-from-bin expects, together with the kind.
    for (const BinnedItem& item : items)
        out() << item.binnedAt.toLocalTime().toString(Qt::ISODate) << "  " << kindName(item.kind) << ' '
              << item.id << "  customer " << item.customerId << "  " << item.title << "  by " << item.binnedBy
              << Qt::endl;
    out() << items.size() << " items in the bin" << Qt::endl;
    return 0;
}

int runRestoreFromBinCommand(const QStringList& args) {
    const QString synopsis = QStringLiteral("restore-from-bin ARCHIVE picture|customer ID");
    // The kind is settled here, which is why the choice below can take whatever is not "picture"
    // as a customer.
    if (args.size() != 3 || (args[1] != u"picture" && args[1] != u"customer"))
        return usage(synopsis);
    bool isNumber = false;
    const qint64 id = args[2].toLongLong(&isNumber);
    // Only text that is no number is wrong use. A number that names nothing in the bin goes on to
    // the restore call and comes back as a failure with status 1.
    if (!isNumber)
        return usage(synopsis);
    RestoredItem restored;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        restored = args[1] == u"picture" ? restorePictureFromBin(archive.dm.ADOConnection1, id)
                                         : restoreCustomerFromBin(archive.dm.ADOConnection1, id);
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("restore-from-bin"), QString::fromUtf8(e.what()));
    }
    // Both IDs are printed because the item may come back under another one than it had in the
    // bin.
    out() << "restored " << args[1] << ' ' << id << " as " << restored.id << Qt::endl;
    // Filled only when another customer has the number by now; the restore itself has succeeded
    // all the same, so the status stays 0.
    if (!restored.mobileTakenAway.isEmpty())
        out() << "the customer came back without the mobile number " << restored.mobileTakenAway
              << ": customer " << restored.mobileTakenBy << " has it now" << Qt::endl;
    return 0;
}

int runPurgeBinCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("purge-bin ARCHIVE"));
    const int days = toolSettings().binDays;
    int purged = 0;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        // The limit is an exact moment, not a midnight: with 30 days, a run on 31 March at 10:00
        // uses 1 March at 10:00.
        purged = purgeBin(archive.dm.ADOConnection1, QDateTime::currentDateTime().addDays(-days));
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("purge-bin"), QString::fromUtf8(e.what()));
    }
    out() << "deleted for good " << purged << " items binned more than " << days << " days ago" << Qt::endl;
    return 0;
}

}  // namespace morvalen

/*
 * Moves one picture to another customer, or merges one customer into another. Both commands turn
 * their ID arguments into numbers with idOf before the archive is opened, so wrong use never
 * reaches it. The change itself is left to movePicture or mergeCustomers, and the success line is
 * printed only when no DatabaseError was thrown.
 */
#include "cli/RecordCommands.h"

#include <QTextStream>
#include <optional>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "database/DatabaseError.h"
#include "database/PictureOwners.h"

namespace morvalen {

namespace {

// A record's or a customer's ID: a whole number above zero.
std::optional<qint64> idOf(const QString& argument) {
    bool isNumber = false;
    const qint64 id = argument.toLongLong(&isNumber);
    // A failed conversion gives 0, but isNumber is what tells text from a typed 0; both are
    // refused.
    return isNumber && id > 0 ? std::optional(id) : std::nullopt;
}

}  // namespace

int runMovePictureCommand(const QStringList& args) {
    const QString command = QStringLiteral("move-picture");
    const QString synopsis = command + QStringLiteral(" ARCHIVE RECORD_ID CUSTOMER_ID");
    if (args.size() != 3)
        return usage(synopsis);
    const std::optional<qint64> record = idOf(args[1]);
    const std::optional<qint64> customer = idOf(args[2]);
    // Record IDs are 32 bits wide while idOf reads 64. Without this limit the cast below would
    // turn 4294967297 into 1 and move another record. Customer IDs are passed on in 64 bits and
    // need no such limit.
    if (!record || *record > INT32_MAX || !customer)
        return usage(synopsis + QStringLiteral(" (the IDs are numbers)"));
    try {
        OpenArchive archive(archiveNamed(args[0]));
        movePicture(archive.dm.ADOConnection1, static_cast<qint32>(*record), *customer);
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    out() << "moved picture " << *record << " to customer " << *customer << Qt::endl;
    return 0;
}

int runMergeCustomersCommand(const QStringList& args) {
    const QString command = QStringLiteral("merge-customers");
    const QString synopsis = command + QStringLiteral(" ARCHIVE FROM_ID INTO_ID");
    if (args.size() != 3)
        return usage(synopsis);
    const std::optional<qint64> from = idOf(args[1]);
    const std::optional<qint64> into = idOf(args[2]);
    if (!from || !into)
        return usage(synopsis + QStringLiteral(" (the IDs are numbers)"));
    // Declared outside the try block because the closing message needs it after the archive is
    // gone.
    int moved = 0;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        moved = mergeCustomers(archive.dm.ADOConnection1, *from, *into);
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    out() << "merged customer " << *from << " into customer " << *into << ": moved " << moved
          << " pictures and deleted customer " << *from << Qt::endl;
    return 0;
}

}  // namespace morvalen

/*
 * Files pictures for one customer in a single batch. The description option is cut out of the
 * arguments first, so that archive, customer and paths can then be read by position; the paths are
 * expanded to a list of files before the archive is opened. fileBatch does the filing and reports
 * through PrintedProgress, and its outcome decides the skipped lines, the summary and the exit
 * status.
 */
#include "cli/BatchCommands.h"

#include <QTextStream>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "database/DatabaseError.h"
#include "database/TrimmedText.h"
#include "pictures/PictureBatch.h"
#include "session/StartUp.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

const QString kCommand = QStringLiteral("add-pictures");
// Has to stay below kCommand: constants in one file are initialised in the order they are defined,
// and this one is built from the other.
const QString kSynopsis =
    kCommand + QStringLiteral(" ARCHIVE CUSTOMER_ID FILE_OR_FOLDER... [--description TEXT]");

// Today as a solar date, in the text form that dateText gives.
QString today() {
    Tsolardatetype now;
    shamsi_now(now);
    return dateText(now.year, now.month, now.day);
}

QString reasonText(SkipReason reason) {
    switch (reason) {
        case SkipReason::Unreadable:
            return QStringLiteral("cannot be read");
        case SkipReason::TooLarge:
            return QStringLiteral("too large for the archive");
        case SkipReason::NotAPicture:
            return QStringLiteral("not a picture, or a broken one");
        case SkipReason::Duplicate:
            return QStringLiteral("already filed for this customer");
        case SkipReason::CustomerGone:
            return QStringLiteral("the customer is not there");
        // Leaves the switch for the general answer below, which also serves a value that no case
        // names.
        case SkipReason::NotFiled:
            break;
    }
    return QStringLiteral("the archive refused it");
}

class PrintedProgress final : public BatchProgress {
public:
    void filing(const QString& path, int number, int count) override {
        err() << QStringLiteral("[%1/%2] ").arg(number).arg(count) << path << Qt::endl;
    }
    // A batch started here is never asked to stop; it runs through its whole list.
    bool stopRequested() override { return false; }
};

}  // namespace

int runAddPicturesCommand(const QStringList& args) {
    QStringList positional = args;
    QString description;
    // The option may stand anywhere among the arguments. A missing text after it is wrong use.
    const qsizetype option = positional.indexOf(QStringLiteral("--description"));
    if (option >= 0) {
        if (option + 1 >= positional.size())
            return usage(kSynopsis);
        description = trimmedText(positional[option + 1]);
        // Removes the option and its text together, so "a.mdb --description wedding 12 photos"
        // becomes "a.mdb 12 photos" and the positions below hold.
        positional.remove(option, 2);
    }
    if (positional.size() < 3)
        return usage(kSynopsis);
    bool isNumber = false;
    const qint32 customerId = positional[1].toInt(&isNumber);
    if (!isNumber || customerId <= 0)
        return usage(kSynopsis + QStringLiteral(" (CUSTOMER_ID is a number)"));

    // Taken once, so that a batch running past midnight keeps one date for all its pictures, and
    // the summary names that same date.
    const QString DDate = today();
    const BatchRequest request{customerId, description, DDate, DDate.left(4), picturesIn(positional.mid(2))};
    BatchOutcome outcome;
    try {
        OpenArchive archive(archiveNamed(positional[0]));
        PrintedProgress progress;
        outcome = fileBatch(archive.dm.ADOConnection1, request, progress);
    } catch (const DatabaseError& e) {
        return failure(kCommand, QString::fromUtf8(e.what()));
    }
    for (const SkippedFile& file : outcome.skipped)
        err() << "skipped " << file.path << ": " << reasonText(file.reason) << Qt::endl;
    out() << "filed " << outcome.filed.size() << " of " << request.files.size() << " pictures for customer "
          << customerId << " on " << DDate << ", skipped " << outcome.skipped.size() << Qt::endl;
    return outcome.anyFault() ? 1 : 0;
}

}  // namespace morvalen

/*
 * Prints and prunes an archive's activity log. Both commands check their arguments first and
 * answer wrong ones with the usage text before an archive is opened. They then work through an
 * OpenArchive that lives only inside the try block, where a DatabaseError becomes a failure
 * message. The results are kept in variables declared before that block, so printing starts when
 * the data module is already gone.
 */
#include "cli/LogCommands.h"

#include <QTextStream>
#include <optional>

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "cli/ToolInstallation.h"
#include "database/ActivityLog.h"
#include "database/DatabaseError.h"

namespace morvalen {

namespace {

// The dash keeps the column filled, so a line has seven fields whichever IDs are absent.
QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QStringLiteral("-");
}

QString lineText(const ActivityLine& line) {
    return QStringList{line.moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       line.user,
                       line.computer,
                       activityWord(line.activity),
                       idText(line.record.customerId),
                       idText(line.record.pictureId),
                       idText(line.record.fromCustomerId)}
        .join(u'\t');
}

// The filter that the arguments after the archive ask for; none when they are wrong.
std::optional<ActivityFilter> filterOf(const QStringList& options) {
    if (options.isEmpty())
        return ActivityFilter{};
    // A lone --since, a further word after the date and another option are all wrong use.
    if (options.size() != 2 || options[0] != u"--since")
        return std::nullopt;
    // The format is matched strictly: 2024-02-30 is no date, and 2024-3-5 fails because MM and dd
    // want two digits.
    const QDate day = QDate::fromString(options[1], QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    // The day begins at its first moment in local time, so its own lines are included.
    return ActivityFilter{std::nullopt, day.startOfDay()};
}

}  // namespace

int runLogCommand(const QStringList& args) {
    const QString synopsis = QStringLiteral("log ARCHIVE [--since yyyy-MM-dd]");
    if (args.isEmpty())
        return usage(synopsis);
    const std::optional<ActivityFilter> filter = filterOf(args.mid(1));
    if (!filter)
        return usage(synopsis);
    std::vector<ActivityLine> lines;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        lines = readActivity(archive.dm.ADOConnection1, *filter);
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("log"), QString::fromUtf8(e.what()));
    }
    for (const ActivityLine& line : lines)
        out() << lineText(line) << Qt::endl;
    return 0;
}

int runPruneLogCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("prune-log ARCHIVE"));
    const int keepDays = toolSettings().logKeepDays;
    int pruned = 0;
    try {
        OpenArchive archive(archiveNamed(args[0]));
        // The limit is a moment, not the start of a day: with 30 days kept, a run on 31 May at
        // 12:00 UTC gives 1 May at 12:00 UTC.
        pruned = pruneActivity(archive.dm.ADOConnection1, QDateTime::currentDateTimeUtc().addDays(-keepDays));
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("prune-log"), QString::fromUtf8(e.what()));
    }
    out() << "removed " << pruned << " activity log lines older than " << keepDays << " days" << Qt::endl;
    return 0;
}

}  // namespace morvalen

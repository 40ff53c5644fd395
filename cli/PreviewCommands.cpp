/*
 * Runs buildMissingPreviews on one archive with printed progress, then lists the records that got
 * no preview.
 */
#include "cli/PreviewCommands.h"

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/MissingPreviews.h"
#include "cli/OpenArchive.h"
#include "cli/PrintedProgress.h"
#include "database/DatabaseError.h"

namespace morvalen {

int runPreviewsCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("previews ARCHIVE"));
    const QString named = archiveNamed(args[0]);
    QList<qint32> withoutPicture;
    try {
        OpenArchive archive(named);
        // A DatabaseError midway skips the list below, but groups of previews already committed
        // stay in the archive.
        withoutPicture = buildMissingPreviews(archive.dm, printedProgress(ImportStep::Previewing));
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("previews"), QString::fromUtf8(e.what()));
    }
    for (const qint32 ID : withoutPicture)
        out() << QStringLiteral("picture record %1 has no readable picture: no preview").arg(ID) << Qt::endl;
    // Unreadable records still have no preview, so a later run tries them and reports them again.
    return withoutPicture.isEmpty() ? 0 : 1;
}

}  // namespace morvalen

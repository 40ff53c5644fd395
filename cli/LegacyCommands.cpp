/*
 * Brings a legacy archive into a new one, tests a legacy password by itself, and checks an archive
 * of ours. Import runs in a fixed order: arguments, no existing target, password, conversion,
 * previews, verification, and only then the summary. passwordArguments and the login test are
 * shared with legacy-password, which stops after that test. The check command only gathers and
 * prints findings, and its exit status depends on the problems alone, not on the other facts it
 * reports.
 */
#include "cli/LegacyCommands.h"

#include <QFileInfo>
#include <optional>

#include "cli/ArchiveArgument.h"
#include "cli/ArchiveCheck.h"
#include "cli/BackupCommands.h"
#include "cli/Console.h"
#include "cli/MissingPreviews.h"
#include "cli/OpenArchive.h"
#include "cli/PrintedProgress.h"
#include "cli/ToolInstallation.h"
#include "database/PasswordHash.h"
#include "database/SchemaVersion.h"
#include "database/TrimmedText.h"
#include "legacy/ArchiveConversion.h"
#include "legacy/ConversionCheck.h"
#include "legacy/ImportLines.h"

namespace morvalen {

namespace {

struct PasswordArguments {
    QStringList files;
    QString password;
};

// fileCount files, then --password TEXT or --password-stdin.
std::optional<PasswordArguments> passwordArguments(const QStringList& args, int fileCount) {
    // On a list shorter than fileCount this is empty, so it may come before the size is tested.
    const QStringList options = args.mid(fileCount);
    if (args.size() < fileCount)
        return std::nullopt;
    // The comparison covers the whole rest of the arguments, so anything extra is refused.
    // Standard input is read only once the arguments fit; a wrong call does not wait for a
    // password.
    if (options == QStringList{QStringLiteral("--password-stdin")})
        return PasswordArguments{args.mid(0, fileCount), passwordFromStandardInput()};
    if (options.size() == 2 && options[0] == u"--password")
        return PasswordArguments{args.mid(0, fileCount), options[1]};
    return std::nullopt;
}

// The converted archive opened as any archive of ours, so that its previews are built as for any other.
void buildPreviews(const QString& archive) {
    // Closed again when this function returns, before finishImport starts to verify the archive.
    OpenArchive converted(archive);
    buildMissingPreviews(converted.dm, printedProgress(ImportStep::Previewing));
}

QString schemaLine(int version) {
    // With a latest version of 5, an archive at 3 gets the longer line. One at 5 or above gets the
    // plain line; a version newer than the program's is reported among the problems instead.
    if (version < latestSchemaVersion())
        return QStringLiteral("schema version %1, upgraded to version %2 when opened for writing")
            .arg(version)
            .arg(latestSchemaVersion());
    return QStringLiteral("schema version %1").arg(version);
}

// The archive is this run's own once converted: a later failure removes it.
void finishImport(const QString& archive, const ConversionSummary& summary) {
    // Previews come first so that verification sees the archive in its final state.
    try {
        buildPreviews(archive);
        verifyConvertedArchive(archive, summary, printedProgress(ImportStep::Verifying));
    } catch (...) {
        // Catches everything, since an archive that failed verification must not stay behind
        // looking finished. The bare throw passes the same exception on to runImportCommand, which
        // prints its reason.
        removeConvertedArchive(archive);
        throw;
    }
}

// Kept apart from failure so that a script can recognise a wrong password by kWrongPasswordStatus.
int wrongPassword(const QString& legacy) {
    err() << QStringLiteral("the password does not open %1").arg(legacy) << Qt::endl;
    return kWrongPasswordStatus;
}

}  // namespace

int runImportCommand(const QStringList& args) {
    const std::optional<PasswordArguments> parsed = passwordArguments(args, 2);
    if (!parsed)
        return usage(QStringLiteral("import LEGACY.mdb NEW.mdb (--password TEXT | --password-stdin)"));
    const QString& legacy = parsed->files[0];
    const QString& archive = parsed->files[1];
    // Tested before anything is written. It is also what lets finishImport remove the archive
    // after a failure: the file cannot be one that was there before.
    if (QFileInfo::exists(archive))
        return failure(QStringLiteral("import"),
                       QStringLiteral("will not replace the existing file ") + archive);
    const SystemSettings installation = toolSettings();
    try {
        // The password is tested before the conversion, so a wrong one leaves no new file.
        if (!legacyLoginAccepted(legacy, parsed->password, installation.namedScrambleOffset))
            return wrongPassword(legacy);
        // The legacy password carries over as the new archive's login, stored as a hash. It is
        // trimmed for the hash, while the legacy test above gets it as typed.
        const NewArchiveSettings newArchive{installation.databasePassword,
                                            hashPassword(trimmedText(parsed->password))};
        const ConversionSummary summary =
            convertLegacyArchive(legacy, archive, newArchive, printedProgress(ImportStep::Converting));
        finishImport(archive, summary);
        // Printed only after verification, so no table is reported for an archive that was removed
        // again.
        for (const TableSummary& table : summary)
            out() << summaryLine(table) << Qt::endl;
    } catch (const std::exception& error) {
        return failure(QStringLiteral("import"), QString::fromUtf8(error.what()));
    }
    out() << kDoneLine << Qt::endl;
    return 0;
}

int runLegacyPasswordCommand(const QStringList& args) {
    const std::optional<PasswordArguments> parsed = passwordArguments(args, 1);
    if (!parsed)
        return usage(QStringLiteral("legacy-password LEGACY.mdb (--password TEXT | --password-stdin)"));
    try {
        // The same test with the same scramble offset as import uses, so a password accepted here
        // is accepted there for the same file and settings.
        if (!legacyLoginAccepted(parsed->files[0], parsed->password, toolSettings().namedScrambleOffset))
            return wrongPassword(parsed->files[0]);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("legacy-password"), QString::fromUtf8(error.what()));
    }
    out() << kDoneLine << Qt::endl;
    return 0;
}

int runCheckCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("check ARCHIVE"));
    // Printed before the archive is touched, so it appears even when the check then fails.
    out() << dataFolderLine() << Qt::endl;
    const QString named = archiveNamed(args[0]);
    QStringList problems;
    ArchiveSchemaState schema;
    QString kept;
    try {
        // All three answers are collected before any is printed; if one throws, the output holds
        // just the data folder and the reason goes to standard error.
        problems = archiveProblems(named);
        schema = archiveSchemaState(named);
        kept = keptGenerationLine(named);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("check"), QString::fromUtf8(error.what()));
    }
    out() << schemaLine(schema.version) << Qt::endl;
    out() << QStringLiteral("%1 blobs keep raw pixels, %2 keep their original file")
                 .arg(schema.rawPixelBlobs)
                 .arg(schema.originalFileBlobs)
          << Qt::endl;
    // From here to the kept generation, a line appears only when there is something to tell. None
    // of these facts counts as a problem.
    if (schema.recordsWithoutPreview > 0)
        out() << QStringLiteral("%1 picture records have no preview").arg(schema.recordsWithoutPreview)
              << Qt::endl;
    if (schema.binnedPictures > 0 || schema.binnedCustomers > 0)
        out() << QStringLiteral("the bin holds %1 pictures and %2 customers")
                     .arg(schema.binnedPictures)
                     .arg(schema.binnedCustomers)
              << Qt::endl;
    if (!kept.isEmpty())
        out() << kept << Qt::endl;
    for (const QString& problem : problems)
        out() << problem << Qt::endl;
    out() << (problems.isEmpty() ? QStringLiteral("all is well")
                                 : QStringLiteral("%1 problems found").arg(problems.size()))
          << Qt::endl;
    // Problems found and a check that could not run both give 1; the closing count on standard
    // output tells the first from the second.
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace morvalen

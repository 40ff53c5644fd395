/*
 * Runs one command per process: main creates the Qt application, looks the first argument up in a
 * static table and returns the status of the function found there, which gets the remaining
 * arguments. The usage text comes from the same table, so a new entry is both runnable and listed.
 * The application object has to exist first, since the argument list is read through it.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>

#include "cli/ArchiveArgument.h"
#include "cli/ArchiveCommands.h"
#include "cli/BackupCommands.h"
#include "cli/BatchCommands.h"
#include "cli/BinCommands.h"
#include "cli/Console.h"
#include "cli/LegacyCommands.h"
#include "cli/LogCommands.h"
#include "cli/PasswordCommands.h"
#include "cli/PictureCommands.h"
#include "cli/PreviewCommands.h"
#include "cli/RecordCommands.h"
#include "cli/ServerCommands.h"
#include "cli/SheetCommands.h"
#include "cli/UpdateCommands.h"
#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

struct Command {
    const char* usage;
    std::function<int(const QStringList&)> run;
};

// Built on the first call and never changed, so iterators into it stay valid for the whole run.
// The map sorts by name, so the usage starts with add-picture and ends with update-sign whatever
// the order below. The lookup is case-sensitive.
const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table = {
        {QStringLiteral("create"), {"create ARCHIVE", runCreateCommand}},
        {QStringLiteral("copy"), {"copy SOURCE DEST", runCopyCommand}},
        {QStringLiteral("add-server"), {"add-server NAME URI [--password-stdin]", runAddServerCommand}},
        {QStringLiteral("server-password"),
         {"server-password NAME --password-stdin", runServerPasswordCommand}},
        {QStringLiteral("backup"), {"backup ARCHIVE TARGET", runBackupCommand}},
        {QStringLiteral("restore"), {"restore BACKUP ARCHIVE", runRestoreCommand}},
        {QStringLiteral("backups"), {"backups ARCHIVE", runBackupsCommand}},
        {QStringLiteral("bin"), {"bin ARCHIVE", runBinCommand}},
        {QStringLiteral("restore-from-bin"),
         {"restore-from-bin ARCHIVE picture|customer ID", runRestoreFromBinCommand}},
        {QStringLiteral("purge-bin"), {"purge-bin ARCHIVE", runPurgeBinCommand}},
        {QStringLiteral("undo-restore"), {"undo-restore ARCHIVE", runUndoRestoreCommand}},
        {QStringLiteral("add-picture"),
         {"add-picture ARCHIVE CUSTOMER_ID FILE DESCRIPTION", runAddPictureCommand}},
        {QStringLiteral("add-pictures"),
         {"add-pictures ARCHIVE CUSTOMER_ID FILE_OR_FOLDER... [--description TEXT]", runAddPicturesCommand}},
        {QStringLiteral("move-picture"),
         {"move-picture ARCHIVE RECORD_ID CUSTOMER_ID", runMovePictureCommand}},
        {QStringLiteral("merge-customers"),
         {"merge-customers ARCHIVE FROM_ID INTO_ID", runMergeCustomersCommand}},
        {QStringLiteral("contact-sheet"),
         {"contact-sheet ARCHIVE CUSTOMER_ID OUT.pdf", runContactSheetCommand}},
        {QStringLiteral("log"), {"log ARCHIVE [--since yyyy-MM-dd]", runLogCommand}},
        {QStringLiteral("prune-log"), {"prune-log ARCHIVE", runPruneLogCommand}},
        {QStringLiteral("export-pictures"), {"export-pictures ARCHIVE DIR", runExportPicturesCommand}},
        {QStringLiteral("previews"), {"previews ARCHIVE", runPreviewsCommand}},
        {QStringLiteral("import"),
         {"import LEGACY.mdb NEW.mdb (--password TEXT | --password-stdin)", runImportCommand}},
        {QStringLiteral("legacy-password"),
         {"legacy-password LEGACY.mdb (--password TEXT | --password-stdin)", runLegacyPasswordCommand}},
        {QStringLiteral("set-password"),
         {"set-password ARCHIVE --password-stdin [--allow-empty]", runSetPasswordCommand}},
        {QStringLiteral("check"), {"check ARCHIVE", runCheckCommand}},
        {QStringLiteral("update-keygen"), {"update-keygen SECRET_KEY_FILE", runUpdateKeygenCommand}},
        {QStringLiteral("update-sign"), {"update-sign PACKAGE SECRET_KEY_FILE", runUpdateSignCommand}},
    };
    return table;
}

// The commands, after the data folder, so that an administrator sees where the archive is.
void printUsage(QTextStream& stream) {
    stream << dataFolderLine() << "\n";
    stream << "usage: morvalen-cli COMMAND ...\n";
    for (const auto& [name, command] : commands())
        stream << "  " << command.usage << "\n";
    // The newlines above leave the text in QTextStream's buffer; this sends it out.
    stream.flush();
}

int usage() {
    printUsage(err());
    return 2;
}

// Drawing text needs the fonts of a GUI application; the tool shows no window, so it draws offscreen.
std::unique_ptr<QCoreApplication> applicationFor(int& argc, char** argv) {
    // Reads argv directly because the kind of application must be chosen before
    // QCoreApplication::arguments() can be used.
    if (argc > 1 && qstrcmp(argv[1], "contact-sheet") == 0) {
        // Qt picks the platform plugin while QGuiApplication is constructed, so this must come
        // before it. It replaces a value set in the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt keeps a reference to argc, so the parameter must refer to main's own variable; a copy
        // would be gone once this function returned.
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application = applicationFor(argc, argv);
    QStringList args = application->arguments().mid(1);
    // Matches only a lone --help, which prints to the normal output with status 0. With further
    // arguments it is looked up as a command, not found, and ends in status 2.
    if (args == QStringList{QStringLiteral("--help")}) {
        printUsage(out());
        return 0;
    }
    if (args.isEmpty())
        return usage();
    // takeFirst also removes the name, so "backup A B" hands the command just A and B. It needs a
    // non-empty list, which the check above ensures.
    const auto found = commands().find(args.takeFirst());
    if (found == commands().end())
        return usage();
    // Catches what commands let through, such as contact-sheet loading the settings outside its
    // own try block. Other exception types have to be handled by the command itself.
    try {
        return found->second.run(args);
    } catch (const SettingsRefused& refused) {
        return failure(found->first, QString::fromUtf8(refused.what()));
    } catch (const AmbiguousArchive& ambiguous) {
        return failure(found->first, QString::fromUtf8(ambiguous.what()));
    }
}

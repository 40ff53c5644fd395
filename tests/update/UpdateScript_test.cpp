/*
 * Checks the update scripts in two ways: the Windows text is compared with exact expected lines,
 * while the Linux text is written into a temporary program folder and run by /bin/sh. Each Linux
 * test builds its own folder tree, runs the script through runLinuxScript and then inspects what
 * is left on disk. The tree holds an "Update" folder with the new release, which a successful run
 * copies over the program folder and removes. These tests therefore need /bin/sh, and the one with
 * running programs also /bin/sleep.
 */
#include "update/UpdateScript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/FolderSnapshot.h"

using namespace morvalen;

namespace {

// A failed copy writes the failure file and stops, keeping "Update" and the script; a good one removes
// the failure file of an earlier attempt before cleaning up.
TEST(UpdateScriptTest, WindowsScriptIsCommandLinesInTheAnsiCodePage) {
    // The parentheses tie both the echo and the exit to the failure branch of "||", so a good copy
    // goes on to the cleaning lines.
    const QByteArray programFiles =
        "TaskKill /f /im Morvalen.exe\r\n"
        "XCopy \"C:\\Program Files\\Morvalen\\Update\\*.*\" \"C:\\Program Files\\Morvalen\\*.*\" /s/e/y"
        " || (echo XCopy failed>\"C:\\Program Files\\Morvalen\\update-failed.txt\" & exit /b 1)\r\n"
        "Del /q \"C:\\Program Files\\Morvalen\\update-failed.txt\"\r\n"
        "RMDIR /s/q \"C:\\Program Files\\Morvalen\\Update\"\r\n"
        "Del /q \"C:\\Program Files\\Morvalen\\Update.bat\"\r\n";
    // Both spellings of the folder must give the same script: forward slashes become backslashes,
    // and a missing final separator is supplied before "Update" is joined on.
    EXPECT_EQ(windowsUpdateScript(u"C:\\Program Files\\Morvalen\\"_qs), programFiles);
    EXPECT_EQ(windowsUpdateScript(u"C:/Program Files/Morvalen"_qs), programFiles);
    // A single "%" would start a variable in a command script.
    EXPECT_EQ(windowsUpdateScript(u"D:\\100% Sure\\"_qs),
              "TaskKill /f /im Morvalen.exe\r\n"
              "XCopy \"D:\\100%% Sure\\Update\\*.*\" \"D:\\100%% Sure\\*.*\" /s/e/y"
              " || (echo XCopy failed>\"D:\\100%% Sure\\update-failed.txt\" & exit /b 1)\r\n"
              "Del /q \"D:\\100%% Sure\\update-failed.txt\"\r\n"
              "RMDIR /s/q \"D:\\100%% Sure\\Update\"\r\n"
              "Del /q \"D:\\100%% Sure\\Update.bat\"\r\n");
}

// Creates missing parent folders first, so a test can name a deep path directly. ASSERT_TRUE
// returns from this helper only: the failure is recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

// A file that is missing or cannot be opened reads as empty, just like an empty file, so the tests
// check absence with QFileInfo::exists instead.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Includes folders and hidden entries, so nothing left behind goes unnoticed; sorted because
// QDirIterator promises no order.
QStringList everythingBelow(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Writes the script into program and runs it with the shell from another folder; its exit status, or
// -1 when it did not end normally.
int runLinuxScript(const QString& program, const QString& workingFolder) {
    const QString script = QDir(program).filePath(u"update.sh"_qs);
    writeFile(script, linuxUpdateScript(program + u'/'));
    QProcess shell;
    shell.setWorkingDirectory(workingFolder);
    // The path travels as one argument without a shell parsing it, so trouble with an odd folder
    // name can only come from the script's own text.
    shell.start(u"/bin/sh"_qs, {script});
    // A shell that fails to start, crashes or runs beyond ten seconds gives -1, which matches
    // neither of the statuses expected here, 0 and 1.
    const bool ended = shell.waitForFinished(10000) && shell.exitStatus() == QProcess::NormalExit;
    return ended ? shell.exitCode() : -1;
}

TEST(UpdateScriptTest, LinuxScriptReplacesTheProgramFilesWhateverTheFolderIsCalled) {
    // The second name nests the program one folder deeper and has a space and both kinds of
    // quotes; the third has variables, command substitutions and wildcards that the shell would
    // expand if the script left them unquoted.
    const QString names[] = {
        u"Morvalen"_qs,
        u"Program Files/it's \"quoted\""_qs,
        u"$HOME `touch injected` $(touch injected) ${PWD} \\ * ?"_qs,
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir root;
        const QString program = root.filePath(name);
        const QString working = root.filePath(u"working"_qs);
        QDir().mkpath(working);
        // With the second name, a path split at its space would start with this "Program" folder,
        // so the file shows whether the script reached a neighbour.
        writeFile(root.filePath(u"Program/keep"_qs), "neighbour");
        writeFile(program + u"/morvalen"_qs, "old program");
        writeFile(program + u"/notes.txt"_qs, "kept");
        writeFile(program + u"/Update/morvalen"_qs, "new program");
        writeFile(program + u"/Update/Fonts/SRA.ttf"_qs, "font");
        // An empty folder has no file to bring it along, so the copy must create it for its own
        // sake.
        QDir().mkpath(program + u"/Update/lib"_qs);
        writeFile(program + u"/update-failed.txt"_qs, "cp: an earlier attempt failed");

        ASSERT_EQ(runLinuxScript(program, working), 0);

        EXPECT_EQ(contentsOf(program + u"/morvalen"_qs), "new program");
        EXPECT_EQ(contentsOf(program + u"/Fonts/SRA.ttf"_qs), "font");
        // This file is not in "Update", so the copy has to merge into the program folder, not
        // replace it whole.
        EXPECT_EQ(contentsOf(program + u"/notes.txt"_qs), "kept");
        EXPECT_TRUE(QFileInfo(program + u"/lib"_qs).isDir());
        EXPECT_FALSE(QFileInfo::exists(program + u"/Update"_qs));
        EXPECT_FALSE(QFileInfo::exists(program + u"/update.sh"_qs));
        EXPECT_FALSE(QFileInfo::exists(program + u"/update-failed.txt"_qs));
        EXPECT_EQ(contentsOf(root.filePath(u"Program/keep"_qs)), "neighbour");
        // The shell starts in this folder, so a "touch injected" run out of the folder's name
        // would leave its file here.
        EXPECT_TRUE(everythingBelow(working).isEmpty()) << everythingBelow(working).join(u' ').toStdString();
    }
}

// The copy fails here because the new release has a file where the program folder has a folder.
TEST(UpdateScriptTest, LinuxScriptThatCannotCopyKeepsUpdateAndItselfAndSaysWhy) {
    QTemporaryDir root;
    const QString program = root.filePath(u"Program Files"_qs);
    writeFile(program + u"/morvalen"_qs, "old program");
    writeFile(program + u"/Fonts/SRA.ttf"_qs, "old font");
    writeFile(program + u"/Update/Fonts"_qs, "a file where the program has a folder");
    writeFile(program + u"/Update/morvalen"_qs, "new program");
    // Taken before the run, so that the comparison below shows a failed copy left the unpacked
    // release as it was.
    const FolderSnapshot unpacked = snapshotOf(program + u"/Update"_qs);

    EXPECT_EQ(runLinuxScript(program, root.path()), 1);

    EXPECT_EQ(snapshotOf(program + u"/Update"_qs), unpacked);
    EXPECT_EQ(contentsOf(program + u"/update.sh"_qs), linuxUpdateScript(program + u'/'));
    const QString failure = QString::fromUtf8(contentsOf(program + u"/update-failed.txt"_qs));
    // The message must name the entry that could not be copied, not merely say that something
    // failed.
    EXPECT_TRUE(failure.contains(u"Fonts"_qs)) << failure.toStdString();
    EXPECT_EQ(contentsOf(program + u"/Fonts/SRA.ttf"_qs), "old font");
}

// A copy of sleep named like the program stands in for the running program.
void startStandIn(QProcess& process, const QString& executable) {
    // The copy gives the process an executable path inside the chosen folder; QFile::copy carries
    // over the execute permission but creates no folders, so the folder must exist already.
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_qs, executable));
    // Thirty seconds outlast the script's limit of 10 and the later wait of 5, so an earlier end
    // is not sleep running out.
    process.start(executable, {u"30"_qs});
    ASSERT_TRUE(process.waitForStarted());
}

TEST(UpdateScriptTest, LinuxScriptEndsTheProgramOfItsOwnFolderOnly) {
    QTemporaryDir root;
    const QString program = root.filePath(u"Program Files"_qs);
    // "Program" is the beginning of "Program Files", so matching by a path cut at the space would
    // end the wrong process.
    const QString other = root.filePath(u"Program"_qs);
    QDir().mkpath(other);
    writeFile(program + u"/Update/morvalen"_qs, "new program");
    QProcess running;
    startStandIn(running, program + u"/morvalen"_qs);
    QProcess otherInstallation;
    startStandIn(otherInstallation, other + u"/morvalen"_qs);

    ASSERT_EQ(runLinuxScript(program, root.path()), 0);

    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_EQ(otherInstallation.state(), QProcess::Running);
    EXPECT_EQ(contentsOf(program + u"/morvalen"_qs), "new program");
    // Destroying a QProcess that still runs prints a warning, so the survivor is ended and waited
    // for first.
    otherInstallation.kill();
    otherInstallation.waitForFinished();
}

}  // namespace

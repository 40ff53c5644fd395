#include "update/UpdateScript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(UpdateScriptTest, WindowsScriptIsFourCommandLinesInTheAnsiCodePage) {
    const QByteArray programFiles =
        "TaskKill /f /im Morvalen.exe\r\n"
        "XCopy \"C:\\Program Files\\Morvalen\\Update\\*.*\" \"C:\\Program Files\\Morvalen\\*.*\" /s/e/y\r\n"
        "RMDIR /s/q \"C:\\Program Files\\Morvalen\\Update\"\r\n"
        "Del /q \"C:\\Program Files\\Morvalen\\Update.bat\"\r\n";
    EXPECT_EQ(windowsUpdateScript(u"C:\\Program Files\\Morvalen\\"_qs), programFiles);
    EXPECT_EQ(windowsUpdateScript(u"C:/Program Files/Morvalen"_qs), programFiles);
    // A single "%" would start a variable in a command script.
    EXPECT_EQ(windowsUpdateScript(u"D:\\100% Sure\\"_qs),
              "TaskKill /f /im Morvalen.exe\r\n"
              "XCopy \"D:\\100%% Sure\\Update\\*.*\" \"D:\\100%% Sure\\*.*\" /s/e/y\r\n"
              "RMDIR /s/q \"D:\\100%% Sure\\Update\"\r\n"
              "Del /q \"D:\\100%% Sure\\Update.bat\"\r\n");
}

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList everythingBelow(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// Writes the script into program and runs it with the shell from another folder; true when it ran.
bool runLinuxScript(const QString& program, const QString& workingFolder) {
    const QString script = QDir(program).filePath(u"update.sh"_qs);
    writeFile(script, linuxUpdateScript(program + u'/'));
    QProcess shell;
    shell.setWorkingDirectory(workingFolder);
    shell.start(u"/bin/sh"_qs, {script});
    return shell.waitForFinished(10000) && shell.exitStatus() == QProcess::NormalExit;
}

TEST(UpdateScriptTest, LinuxScriptReplacesTheProgramFilesWhateverTheFolderIsCalled) {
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
        writeFile(root.filePath(u"Program/keep"_qs), "neighbour");
        writeFile(program + u"/morvalen"_qs, "old program");
        writeFile(program + u"/notes.txt"_qs, "kept");
        writeFile(program + u"/Update/morvalen"_qs, "new program");
        writeFile(program + u"/Update/Fonts/SRA.ttf"_qs, "font");
        QDir().mkpath(program + u"/Update/BackUp"_qs);

        ASSERT_TRUE(runLinuxScript(program, working));

        EXPECT_EQ(contentsOf(program + u"/morvalen"_qs), "new program");
        EXPECT_EQ(contentsOf(program + u"/Fonts/SRA.ttf"_qs), "font");
        EXPECT_EQ(contentsOf(program + u"/notes.txt"_qs), "kept");
        EXPECT_TRUE(QFileInfo(program + u"/BackUp"_qs).isDir());
        EXPECT_FALSE(QFileInfo::exists(program + u"/Update"_qs));
        EXPECT_FALSE(QFileInfo::exists(program + u"/update.sh"_qs));
        EXPECT_EQ(contentsOf(root.filePath(u"Program/keep"_qs)), "neighbour");
        EXPECT_TRUE(everythingBelow(working).isEmpty()) << everythingBelow(working).join(u' ').toStdString();
    }
}

// A copy of sleep named like the program stands in for the running program.
void startStandIn(QProcess& process, const QString& executable) {
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_qs, executable));
    process.start(executable, {u"30"_qs});
    ASSERT_TRUE(process.waitForStarted());
}

TEST(UpdateScriptTest, LinuxScriptEndsTheProgramOfItsOwnFolderOnly) {
    QTemporaryDir root;
    const QString program = root.filePath(u"Program Files"_qs);
    const QString other = root.filePath(u"Program"_qs);
    QDir().mkpath(other);
    writeFile(program + u"/Update/morvalen"_qs, "new program");
    QProcess running;
    startStandIn(running, program + u"/morvalen"_qs);
    QProcess otherInstallation;
    startStandIn(otherInstallation, other + u"/morvalen"_qs);

    ASSERT_TRUE(runLinuxScript(program, root.path()));

    EXPECT_TRUE(running.waitForFinished(5000));
    EXPECT_EQ(otherInstallation.state(), QProcess::Running);
    EXPECT_EQ(contentsOf(program + u"/morvalen"_qs), "new program");
    otherInstallation.kill();
    otherInstallation.waitForFinished();
}

}  // namespace

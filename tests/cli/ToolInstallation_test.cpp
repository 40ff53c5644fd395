#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/Cli.h"
#include "support/InstalledLayout.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

struct ToolRun {
    int status;
    QStringList output;
};

ToolRun runTool(const QString& tool, const QStringList& args) {
    QProcess process;
    process.start(tool, args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')};
}

// The tool names the data folder of its installation first, so that an administrator sees where the
// archive and the backups are: its own folder when built, the user's data folder once installed.
TEST(ToolInstallation, HelpAndCheckNameTheDataFolderFirst) {
    const TempUserData userData;
    QTemporaryDir installed;
    const QString installedTool = installed.filePath(u"morvalen-cli"_qs);
    ASSERT_TRUE(QFile::copy(builtTool(), installedTool));
    const ReadOnlyFolder readOnly(installed.path());
    const TempProgramFolder folder;

    const struct {
        QString tool;
        QString dataFolder;
    } cases[] = {
        {builtTool(), QStringLiteral(MORVALEN_PROGRAM_DIR "/")},
        {installedTool, userData.dataFolder()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tool.toStdString());
        const QString line = u"data folder: "_qs + test.dataFolder;

        const ToolRun help = runTool(test.tool, {u"--help"_qs});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.output.value(0), line);
        EXPECT_EQ(help.output.value(1), u"usage: morvalen-cli COMMAND ..."_qs);

        EXPECT_EQ(runTool(test.tool, {u"check"_qs, folder.localArchive()}).output.value(0), line);
    }
}

}  // namespace

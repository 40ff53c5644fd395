// scripts/with-postgres.sh: the throwaway cluster serves the command while it runs and is gone after
// it, whether the command succeeds, fails or the script is ended by a signal.
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/ServerProbe.h"

namespace {

const QString script = QStringLiteral(MORVALEN_REPOSITORY_FIXTURES "/../../scripts/with-postgres.sh");
constexpr int startMs = 60000;

// The command prints what the script gave it and waits for the status to exit with.
const QString command = QStringLiteral(
    R"(printf '%s\n%s\n' "$MORVALEN_TEST_POSTGRES" "$PGPASSFILE"; read status; exit "$status")");

struct Ending {
    const char* what;
    // Written to the command; empty: the script gets SIGTERM instead.
    QByteArray status;
    int expectedExitCode;
};

QStringList twoLines(QProcess& run) {
    while (run.peek(4096).count('\n') < 2)
        if (!run.waitForReadyRead(startMs))
            return {};
    return {QString::fromUtf8(run.readLine()).trimmed(), QString::fromUtf8(run.readLine()).trimmed()};
}

}  // namespace

TEST(WithPostgres, TheClusterLivesExactlyAsLongAsTheCommand) {
    const Ending endings[] = {{"succeeds", "0\n", 0}, {"fails", "3\n", 3}, {"terminated", "", 143}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        QProcess run;
        run.start(script, {QStringLiteral("sh"), QStringLiteral("-c"), command});
        ASSERT_TRUE(run.waitForStarted());
        const QStringList given = twoLines(run);
        ASSERT_EQ(given.size(), 2) << run.readAllStandardError().toStdString();
        const QString uri = given[0];
        const QString folder = QFileInfo(given[1]).absolutePath();

        ServerProbe connection(uri);
        EXPECT_EQ(connection.value(QStringLiteral("select current_setting('fsync')")), QStringLiteral("off"));
        EXPECT_TRUE(QFileInfo::exists(folder));

        if (ending.status.isEmpty())
            run.terminate();
        else
            run.write(ending.status);
        ASSERT_TRUE(run.waitForFinished(startMs));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), ending.expectedExitCode);
        EXPECT_FALSE(connectionError(uri).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    }
}

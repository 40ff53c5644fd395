/*
 * Runs small shell scripts through runChild and checks what it hands over: the output lines, the
 * exit code, the last line and the tail of standard error. Ends that a status cannot express are
 * expected as ChildFailed. runShell gathers the rest in one Outcome, and the peak memory of the
 * test process shows whether a flood of output was kept.
 */
#include "legacy/ChildProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

using namespace morvalen;

namespace {

using namespace std::chrono_literals;

struct Outcome {
    ChildEnd end;
    QStringList lines;
    int waits = 0;
};

Outcome runShell(const QString& script, const QByteArray& input = {},
                 std::chrono::milliseconds stallLimit = std::chrono::minutes(1)) {
    Outcome run;
    run.end = runChild(
        {u"/bin/sh"_qs, {u"-c"_qs, script}, input, stallLimit},
        [&](const QString& line) { run.lines << line; }, [&] { ++run.waits; });
    return run;
}

// The process's peak resident memory in bytes since the last reset.
qint64 peakMemory() {
    QFile status(u"/proc/self/status"_qs);
    status.open(QIODevice::ReadOnly);
    // VmHWM is given in kB, hence the 1024. Without such a line the result is 0.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

void resetPeakMemory() {
    QFile clear(u"/proc/self/clear_refs"_qs);
    // On Linux, writing 5 here sets the peak back to the memory in use now.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

}  // namespace

TEST(ChildProcessTest, HandsOverLinesStatusAndInput) {
    const Outcome done =
        runShell(u"read secret; echo \"got $secret\"; echo ' table 1400 '; echo done"_qs, "sara 1400\n");
    EXPECT_EQ(done.lines, (QStringList{u"got sara 1400"_qs, u" table 1400 "_qs, u"done"_qs}));
    EXPECT_EQ(done.end.lastLine, u"done"_qs);
    EXPECT_EQ(done.end.exitCode, 0);

    const Outcome failed = runShell(u"echo working; echo 'first' >&2; echo 'what went wrong' >&2; exit 3"_qs);
    EXPECT_EQ(failed.end.exitCode, 3);
    EXPECT_EQ(failed.end.lastLine, u"working"_qs);
    EXPECT_EQ(failed.end.errorTail, u"first\nwhat went wrong\n"_qs);

    const Outcome slow = runShell(u"sleep 0.5; echo done"_qs);
    // Half a second without output must bring at least three calls of the waiting callback.
    EXPECT_GE(slow.waits, 3);
}

TEST(ChildProcessTest, EndsThatItsStatusCannotTellAreFailures) {
    struct Case {
        const char* name;
        QString script;
        std::chrono::milliseconds stallLimit;
        const char* reason;
    };
    const Case cases[] = {
        {"ended by a signal", u"echo 'segmentation fault ahead' >&2; kill -SEGV $$"_qs, 1min,
         "the child was ended by a signal: segmentation fault ahead"},
        {"silent too long", u"echo started; sleep 30"_qs, 300ms,
         "the child stayed silent longer than 300 ms"},
        {"a line beyond any of its own", u"head -c 100000 /dev/zero | tr '\\0' x; sleep 30"_qs, 1min,
         "the child wrote a line longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        try {
            runShell(c.script, {}, c.stallLimit);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const ChildFailed& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.name;
        }
        // The 30 second sleeps outlast this bound of 20 seconds, so a child left to run to its end
        // fails the test.
        EXPECT_LT(timer.elapsed(), 20000) << c.name << ": the child was not ended";
    }
    EXPECT_THROW(runChild(
                     {u"/nonexistent/morvalen-cli"_qs, {}, {}}, [](const QString&) {}, [] {}),
                 ChildFailed);
}

TEST(ChildProcessTest, KeepsOnlyTheTailOfAFloodOnStandardError) {
    resetPeakMemory();
    [[maybe_unused]] const qint64 before = peakMemory();
    const Outcome flood =
        runShell(u"head -c 100000000 /dev/zero | tr '\\0' e >&2; echo ' last words' >&2; echo done"_qs);
#if !defined(MORVALEN_SANITIZED)  // AddressSanitizer keeps freed memory in quarantine
    // The flood is 100 million bytes, so a rise below 20 million shows that most of it was dropped
    // while it was read.
    EXPECT_LT(peakMemory() - before, 20'000'000);
#endif
    EXPECT_EQ(flood.end.exitCode, 0);
    // The 4096 characters kept are the last ones, so they still end with the line written after
    // the flood.
    EXPECT_EQ(flood.end.errorTail.size(), 4096);
    EXPECT_TRUE(flood.end.errorTail.endsWith(u"eee last words\n"_qs));
}

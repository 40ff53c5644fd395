/*
 * Damages copies of Jet fixtures by cutting them short or changing bytes, and checks how reading
 * each copy ends. The undamaged copy is read once in the test process to get the expected lines.
 * Each damaged copy is then read in a forked child, whose exit code or signal becomes an Outcome,
 * so a crash ends one child and not the test run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <ostream>
#include <random>

#include "tests/legacy/JetContent.h"

using namespace morvalen;

using namespace jetcontent;

namespace {

enum class Outcome { Same, Different, Refused, OtherError, Crashed, Hung };

// The enumerator's value is the index into the names, so Refused, which is 2, prints "refused". A
// new enumerator needs its name at the same position.
std::ostream& operator<<(std::ostream& out, Outcome outcome) {
    constexpr const char* names[] = {"same", "different", "refused", "other error", "crashed", "hung"};
    return out << names[static_cast<int>(outcome)];
}

// mdbtools 1.0.0 itself crashes on some damaged files, so each copy is read in a child process,
// as the import must run it, and only how the child ended is looked at.
Outcome readInChild(const QString& path, const QStringList& original) {
    // Codes start at 10 so that an exit with 0 or 1 from elsewhere is not taken for a result; it
    // falls to the default case and counts as OtherError.
    enum : int { kSame = 10, kDifferent, kRefused, kOtherError };
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);  // mdbtools' warnings
        // Nothing here handles SIGALRM, so after 20 seconds it kills the child, and the parent
        // reports that signal as Hung.
        alarm(20);
        // Stays as it is when anything but a JetError is thrown.
        int code = kOtherError;
        try {
            code = readEverything(path) == original ? kSame : kDifferent;
        } catch (const JetError&) {
            code = kRefused;
        } catch (...) {
        }
        // Leaves without unwinding or exit handlers. Otherwise the child would go on as a second
        // test run, and its copy of the fixture would delete the temporary folder the parent still
        // uses.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? Outcome::Hung : Outcome::Crashed;
    switch (WEXITSTATUS(status)) {
        case kSame:
            return Outcome::Same;
        case kDifferent:
            return Outcome::Different;
        case kRefused:
            return Outcome::Refused;
        default:
            return Outcome::OtherError;
    }
}

// Every copy goes to the same path, which works because readInChild waits for its child before the
// next copy is written.
QString writeCopy(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(u"damaged.mdb"_qs);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

class JetDamageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

}  // namespace

TEST_F(JetDamageTest, TruncatedCopiesAreRefusedRatherThanReadShort) {
    for (const QString& name : {u"archive-jet4.mdb"_qs, u"archive-jet4-large-blobs.mdb"_qs}) {
        const QString original = copyFixture(dir, name);
        const QByteArray bytes = fileBytes(original);
        const QStringList content = readEverything(original);
        // The cuts cover an empty file, a piece of the first page, whole pages (1 and 3), and
        // 50000, which is 12 whole pages and 848 bytes of the next.
        const qsizetype cuts[] = {
            0, 19, 4096, 4096 * 3, 50000, bytes.size() / 2, bytes.size() - 4096, bytes.size() - 1};
        for (const qsizetype cut : cuts) {
            const Outcome outcome = readInChild(writeCopy(dir, bytes.left(cut)), content);
            // The last page of these fixtures holds nothing, so losing part of it changes nothing.
            const Outcome expected = cut == bytes.size() - 1 ? Outcome::Same : Outcome::Refused;
            EXPECT_EQ(outcome, expected) << name.toStdString() << " cut at " << cut;
        }
        EXPECT_EQ(fileBytes(original), bytes);
    }
}

TEST_F(JetDamageTest, CorruptedCopiesEndCleanlyOrOnlyInTheChild) {
    const QString original = copyFixture(dir, u"archive-jet4.mdb"_qs);
    const QByteArray bytes = fileBytes(original);
    const QStringList content = readEverything(original);
    // The fixed seed makes the damage repeatable, so the copy number in a failure message is
    // enough to find the case again.
    std::mt19937 generator(1400);
    std::map<Outcome, int> seen;
    for (int copy = 0; copy < 300; ++copy) {
        QByteArray damaged = bytes;
        // Every third copy, 100 of the 300, gets 16 random bytes written inside one 4096-byte
        // page; the other 200 get a single flipped bit.
        if (copy % 3 == 0) {
            const auto page = std::uniform_int_distribution<qsizetype>(0, bytes.size() / 4096 - 1)(generator);
            for (int i = 0; i < 16; ++i)
                damaged[page * 4096 + generator() % 4096] = char(generator());
        } else {
            // The remainder binds tighter than the shift, so the mask has exactly one bit set: a
            // draw of 13 gives 13 % 8 = 5 and the mask 0x20.
            damaged[qsizetype(generator() % bytes.size())] ^= char(1 << generator() % 8);
        }
        const Outcome outcome = readInChild(writeCopy(dir, damaged), content);
        ++seen[outcome];
        // Same, Different, Refused and Crashed all pass, since a change may hit unused bytes, a
        // stored value or the structure.
        EXPECT_NE(outcome, Outcome::OtherError) << "copy " << copy;
        EXPECT_NE(outcome, Outcome::Hung) << "copy " << copy;
    }
    EXPECT_GT(seen[Outcome::Refused], 0);
    EXPECT_EQ(fileBytes(original), bytes);
}

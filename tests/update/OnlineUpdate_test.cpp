/*
 * Runs the update check end to end against an HTTP server on this machine, with the dialogs, the
 * progress display and the program's own actions replaced by recorders. The fixture publishes a
 * newer, correctly signed release; a test then changes what the server, the settings or the folder
 * hold, queues the operator's answer and calls chk_update. What follows is judged by the recorded
 * dialogs, titles, scripts and quits, by the paths requested and by the files on disk. Settings
 * are copied when an update object is made, so changes to them must come before that.
 */
#include "update/OnlineUpdate.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "seams/ProgressDisplay.h"
#include "support/FolderSnapshot.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestZip.h"
#include "update/PackageSignature.h"
#include "update/ScriptLauncher.h"
#include "update/UpdateScript.h"
#include "update/UpdateTexts.h"

using namespace morvalen;

namespace {

// The release that the updates in these tests run as; the fixture's server offers 1400.09.01.
const QString ver = u"1400.08.06"_qs;
const QString versionPath = u"/update/morvalen.txt"_qs;
const QString packagePath = u"/update/Morvalen.zip"_qs;
// The signature is a file of its own beside the package, so a test can remove or replace either
// one alone.
const QString signaturePath = u"/update/Morvalen.zip.sig"_qs;

// Keeps only the latest values. After a complete download both equal the package's size.
struct RecordingProgress : ProgressDisplay {
    void setRange(qint64, qint64 newMaximum) override { maximum = newMaximum; }
    void setPosition(qint64 newPosition) override { position = newPosition; }

    qint64 maximum = 0;
    qint64 position = 0;
};

// A missing file and an empty one both give an empty array, so a test that needs the file to exist
// has to check for content first.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders above the file and replaces an earlier file. The ASSERT leaves only this
// helper: after a failed open the calling test goes on, already marked as failed.
void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

// Lists files and folders, hidden ones included, by their path relative to root. The iterator
// promises no order, so the list is sorted to be comparable with a fixed one.
QStringList everythingBelow(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths;
}

// A program folder whose name holds blanks, quotes, "$" and backticks, and an update server on
// 127.0.0.1 that offers a newer release signed with the test's own key.
class OnlineUpdateTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The update script is handed this path, and a shell would expand "$HOME" and the
        // backticks or stumble over the quotes and blanks wherever the path stood unquoted.
        program = QDir(root.filePath(u"Program Files/it's \"Morvalen\" $HOME `id`"_qs));
        ASSERT_TRUE(program.mkpath(u"."_qs));
        // The key pair has to exist before publish, which signs with the secret half. The public
        // half reaches an update through makeUpdate's copy of the settings.
        settings.publicKey = generateUpdateKeyPair(secretKey);
        server.serve(versionPath, "1400.09.01");
        publish(makeZip({
            zipVersion("1400.09.01"),
            {u"morvalen"_qs, "new program", ZipEntry::Kind::File, 0755},
            {u"Fonts/SRA.ttf"_qs, "new font"},
        }));
    }

    // Replaces package and signature together, so that they match. A test that wants a mismatch
    // calls this first and then serves one of the two paths again; the other way round its change
    // would be overwritten.
    void publish(const QByteArray& package) {
        server.serve(packagePath, package);
        server.serve(signaturePath, signPackage(package, secretKey));
    }

    // Builds an update on a copy of the settings as they are now. The callbacks record into the
    // fixture: a wait is noted but not slept, and a quit is counted so that the test process goes
    // on. The callbacks hold the fixture's this pointer, so the update must not outlive the test.
    OnlineUpdate makeUpdate(const QUrl& address, int connectTimeoutMs = 5000) {
        UpdateSettings toServer = settings;
        toServer.server = address;
        toServer.connectTimeoutMs = connectTimeoutMs;
        return OnlineUpdate(toServer, program.path() + u'/', ReleaseForm::Folder, ver, dialogs, progress,
                            UpdateSeams{
                                [this](const QString& title) { titles << title; },
                                [this](int milliseconds) { waits.push_back(milliseconds); },
                                [this](const QString& script) {
                                    // Recorded before the start is tried, so a script that fails
                                    // to start is listed too. startScript is looked up at the time
                                    // of the call, which lets a test replace it.
                                    scripts << script;
                                    return startScript(script);
                                },
                                [](const QString&) { return false; },
                                [this] { ++quits; },
                            });
    }
    OnlineUpdate makeUpdate() { return makeUpdate(server.url()); }

    QString inProgram(const QString& name) const { return program.filePath(name); }

    QTemporaryDir root;
    QDir program;
    UpdateSecretKey secretKey;
    // SetUp fills in the public key and makeUpdate the server's address. Tests of slow or
    // oversized downloads lower the limits here before the update is made.
    UpdateSettings settings{{}, {}, 5000, 5000};
    LocalHttpServer server;
    ScriptedDialogs dialogs;
    RecordingProgress progress;
    QStringList titles;
    std::vector<int> waits;
    QStringList scripts;
    int quits = 0;
    // Reports success without running anything; the test of a good update puts the real launcher
    // in its place.
    std::function<bool(const QString&)> startScript = [](const QString&) { return true; };
};

TEST_F(OnlineUpdateTest, EqualVersionDoesNothing) {
    server.serve(versionPath, ver.toUtf8());

    makeUpdate().chk_update();

    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"Update"_qs)));
    // Only the version text was fetched, neither package nor signature.
    EXPECT_EQ(server.requested, QStringList{versionPath});
}

TEST_F(OnlineUpdateTest, AnyOtherVersionTextAsksAfterClearingThePackageAndMakingTheUpdateFolder) {
    // The texts are compared exactly: the same release with a line break behind it already counts
    // as different and brings up the question.
    server.serve(versionPath, ver.toUtf8() + "\n");
    writeFile(inProgram(u"Morvalen.zip"_qs), "package of an earlier attempt");
    dialogs.answerNext(false);

    makeUpdate().chk_update();

    EXPECT_EQ(dialogs.shown, QStringList{UpdateTexts::updateQuestion});
    EXPECT_EQ(dialogs.icons, std::deque<DialogIcon>{DialogIcon::Warning});
    // The operator answered No, yet the old package is gone and an empty "Update" folder is there:
    // both steps belong to asking, not to downloading.
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"Morvalen.zip"_qs)));
    EXPECT_TRUE(QFileInfo(inProgram(u"Update"_qs)).isDir());
    EXPECT_TRUE(everythingBelow(inProgram(u"Update"_qs)).isEmpty());
    EXPECT_EQ(server.requested, QStringList{versionPath});
    EXPECT_TRUE(titles.isEmpty());
}

TEST_F(OnlineUpdateTest, ServerThatCannotTellItsVersionCountsAsUpToDate) {
    LocalHttpServer silent;
    silent.serve(versionPath, LocalHttpServer::Response{.body = {}, .silent = true});
    LocalHttpServer cutShort;
    // Four of the ten bytes arrive. Taken as a whole text, "1400" would differ from the running
    // version and bring up the question.
    cutShort.serve(versionPath, LocalHttpServer::Response{.body = "1400.09.01", .sendOnly = 4});
    // Serves nothing at all, so the request for the version text finds no such file.
    LocalHttpServer withoutVersion;
    const struct {
        const char* what;
        QUrl address;
    } cases[] = {
        {"nothing listens", closedLocalPort()},
        {"no answer in time", silent.url()},
        {"version text cut short", cutShort.url()},
        {"no version text", withoutVersion.url()},
        {"unknown host", QUrl(u"http://update.invalid"_qs)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);

        // The short time limit keeps the server that does not answer from holding the test for the
        // usual five seconds.
        makeUpdate(test.address, 300).chk_update();

        EXPECT_TRUE(dialogs.shown.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(inProgram(u"Update"_qs)));
    }
}

TEST_F(OnlineUpdateTest, UpdateFolderThatCannotBeCreatedReachesTheCaller) {
    // A plain file already has the folder's name, so the folder cannot be made. Unlike a failing
    // server, this is not swallowed.
    writeFile(inProgram(u"Update"_qs), "a file where the folder belongs");

    EXPECT_THROW(makeUpdate().chk_update(), std::runtime_error);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(OnlineUpdateTest, GoodUpdateUnpacksAndHandsOverToTheScriptThatInstallsIt) {
    // No entry is given a mode here, unlike the fixture's package, yet the installed programs have
    // to be executable in the end.
    publish(madeOnWindows(makeZip({
        zipVersion("1400.09.01"),
        {u"morvalen"_qs, "new program"},
        {u"morvalen-cli"_qs, "new tool"},
        {u"Fonts/SRA.ttf"_qs, "new font"},
    })));
    writeFile(inProgram(u"morvalen"_qs), "old program");
    writeFile(inProgram(u"DataBase/database.mdb"_qs), "the shop's archive");
    writeFile(inProgram(u"morvalen.ini"_qs), "[update]\n");
    writeFile(inProgram(u"Update/stale.txt"_qs), "left by an interrupted update");
    QStringList unpacked;
    QByteArray scriptText;
    // Looks at the folder and the script at the moment of the handover, because the script later
    // removes both "Update" and itself. Only then is the real script started.
    startScript = [&](const QString& script) {
        unpacked = everythingBelow(inProgram(u"Update"_qs));
        scriptText = contentsOf(script);
        return startUpdateScript(script);
    };
    dialogs.answerNext(true);

    makeUpdate().chk_update();

    EXPECT_EQ(dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::runAgainMessage}));
    EXPECT_EQ(titles, (QStringList{UpdateTexts::downloadTitle, UpdateTexts::aboutTitle}));
    // The pause is requested through the callback, so the test sees its length without spending
    // two seconds.
    EXPECT_EQ(waits, std::vector<int>{2000});
    const QByteArray package = contentsOf(inProgram(u"Morvalen.zip"_qs));
    // contentsOf gives an empty array for a missing file, which would make the size checks below
    // meaningless.
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(progress.maximum, package.size());
    EXPECT_EQ(progress.position, package.size());
    // The stale file is not in the list, so the folder was emptied before unpacking. In the sorted
    // order "-" comes before ".", which puts morvalen-cli ahead of morvalen.txt.
    EXPECT_EQ(unpacked, (QStringList{u"Fonts"_qs, u"Fonts/SRA.ttf"_qs, u"morvalen"_qs, u"morvalen-cli"_qs,
                                     u"morvalen.txt"_qs}));
    EXPECT_EQ(scripts, QStringList{inProgram(u"update.sh"_qs)});
    EXPECT_EQ(scriptText, linuxUpdateScript(program.path()));
    EXPECT_EQ(quits, 1);

    // The script works in a process of its own and may still be busy when chk_update returns. The
    // disappearance of update.sh is taken as the sign that it has finished; the checks below would
    // otherwise race with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(inProgram(u"update.sh"_qs)); }, 10000));
    EXPECT_EQ(contentsOf(inProgram(u"morvalen"_qs)), "new program");
    EXPECT_EQ(contentsOf(inProgram(u"morvalen-cli"_qs)), "new tool");
    EXPECT_TRUE(QFileInfo(inProgram(u"morvalen-cli"_qs)).isExecutable());
    EXPECT_EQ(contentsOf(inProgram(u"Fonts/SRA.ttf"_qs)), "new font");
    // The archive and the settings are not part of the package and have to come through the
    // installation unchanged.
    EXPECT_EQ(contentsOf(inProgram(u"DataBase/database.mdb"_qs)), "the shop's archive");
    EXPECT_EQ(contentsOf(inProgram(u"morvalen.ini"_qs)), "[update]\n");
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"stale.txt"_qs)));
    EXPECT_FALSE(QFileInfo::exists(inProgram(u"Update"_qs)));
    EXPECT_EQ(contentsOf(inProgram(u"Morvalen.zip"_qs)), package);
}

TEST_F(OnlineUpdateTest, ScriptThatDoesNotStartLeavesTheProgramRunning) {
    // The script is still written and offered to the launcher, but a refused start must not make
    // the program quit, as nothing would then install the update or bring the program back.
    startScript = [](const QString&) { return false; };
    dialogs.answerNext(true);

    makeUpdate().chk_update();

    EXPECT_EQ(scripts, QStringList{inProgram(u"update.sh"_qs)});
    EXPECT_EQ(quits, 0);
}

// Each failure after the operator's Yes ends the update silently: no message, no script, the program
// goes on with the download title, and the next click on the link checks the version afresh. The
// program folder, "Update" included, stays byte for byte as it was, but for the downloaded package.
struct FailedUpdate {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters
    // and digits.
    const char* name;
    // Runs after SetUp and before the update is made, so it may change the settings as well as the
    // server.
    std::function<void(OnlineUpdateTest&)> breakServer;
};

// GoogleTest finds this by its name and argument type when it prints a parameter; it has to stay
// in the namespace of FailedUpdate.
void PrintTo(const FailedUpdate& failure, std::ostream* out) {
    *out << failure.name;
}

class FailedUpdateTest : public OnlineUpdateTest, public ::testing::WithParamInterface<FailedUpdate> {};

TEST_P(FailedUpdateTest, EndsSilentlyAndLeavesTheProgramFolderAsItWas) {
    writeFile(inProgram(u"morvalen"_qs), "old program");
    writeFile(inProgram(u"DataBase/database.mdb"_qs), "the shop's archive");
    writeFile(inProgram(u"BackUp/1400-08-01.bak"_qs), "the shop's backup");
    writeFile(inProgram(u"morvalen.ini"_qs), "[update]\n");
    // A good update clears this file away; a failed one has to leave it where it is.
    writeFile(inProgram(u"Update/stale.txt"_qs), "left by an interrupted update");
    // Must come before makeUpdate, which copies the settings that some cases change.
    GetParam().breakServer(*this);
    // Covers the whole temporary root, not only the program folder, so that a file unpacked above
    // the program folder is noticed too.
    const FolderSnapshot before = snapshotOf(root.path());
    dialogs.answerNext(true);
    OnlineUpdate update = makeUpdate();

    update.chk_update();

    EXPECT_EQ(dialogs.shown, QStringList{UpdateTexts::updateQuestion});
    EXPECT_EQ(titles, QStringList{UpdateTexts::downloadTitle});
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(quits, 0);
    FolderSnapshot after = snapshotOf(root.path());
    // The downloaded package is the one difference allowed. Cases that fail before it is kept have
    // nothing to erase here.
    after.erase(QDir(root.path()).relativeFilePath(inProgram(u"Morvalen.zip"_qs)).toStdString());
    EXPECT_EQ(after, before);

    // The same update object is asked again, which shows that the failure left nothing behind in
    // it that would block another check.
    dialogs.answerNext(false);
    update.chk_update();
    EXPECT_EQ(dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::updateQuestion}));
    EXPECT_EQ(server.requested.last(), versionPath);
}

// Flips the lowest bit of the middle byte, for instance 0x41 to 0x40 at index 100 of 200 bytes.
// The length stays the same, so the size gives no hint of the change. The array must not be empty.
QByteArray flippedByte(QByteArray bytes) {
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    return bytes;
}

// A release package signed with the test's key holding these entries beside its version and program.
FailedUpdate signedPackageHolding(const char* name, ZipEntry entry) {
    // The entry is captured by value, because the function runs long after this call has returned.
    return {name, [entry](OnlineUpdateTest& run) {
                run.publish(makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}, entry}));
            }};
}

// A signed package of the given release, while the server's version text names a newer one.
FailedUpdate signedRelease(const char* name, std::vector<ZipEntry> entries) {
    // The entries are the whole package, version included. With 1400.08.06 running, packages
    // naming 1400.08.01, 1400.08.06 or no version are refused although their signatures fit: the
    // package's own version counts, not just the server's text.
    return {name, [entries](OnlineUpdateTest& run) { run.publish(makeZip(entries)); }};
}

// The suite has no prefix, and the last argument names each test after its case. Seen from
// "Update", "../escaped" would land in the program folder and "../../../escaped" in the temporary
// root, both inside the snapshot.
INSTANTIATE_TEST_SUITE_P(
    , FailedUpdateTest,
    ::testing::Values(
        FailedUpdate{"PackageMissing", [](OnlineUpdateTest& run) { run.server.remove(packagePath); }},
        FailedUpdate{"PackageCutShort",
                     [](OnlineUpdateTest& run) {
                         const QByteArray package =
                             makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, QByteArray(100000, 'p')}});
                         run.publish(package);
                         // The signature still belongs to the whole package, but only half of the
                         // announced bytes are sent.
                         run.server.serve(packagePath, {.body = package, .sendOnly = package.size() / 2});
                     }},
        FailedUpdate{"PackageStallsMidway",
                     [](OnlineUpdateTest& run) {
                         const QByteArray package =
                             makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, QByteArray(100000, 'p')}});
                         run.publish(package);
                         run.server.serve(packagePath,
                                          {.body = package, .sendOnly = package.size() / 2, .stall = true});
                         // The connection stays open after half the package, so only this limit
                         // ends the wait; it is lowered from five seconds to keep the test short.
                         run.settings.stallTimeoutMs = 300;
                     }},
        FailedUpdate{"PackageLargerThanTheCap",
                     [](OnlineUpdateTest& run) { run.settings.maxPackageBytes = 100; }},
        FailedUpdate{"PackageOfUnannouncedLengthLargerThanTheCap",
                     [](OnlineUpdateTest& run) {
                         const QByteArray package =
                             makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}});
                         run.publish(package);
                         // Without an announced length the cap cannot be checked in advance, only
                         // against the bytes as they arrive.
                         run.server.serve(packagePath, {.body = package, .announceLength = false});
                         run.settings.maxPackageBytes = 100;
                     }},
        FailedUpdate{"SignatureMissing", [](OnlineUpdateTest& run) { run.server.remove(signaturePath); }},
        FailedUpdate{"SignedByAnotherKey",
                     [](OnlineUpdateTest& run) {
                         UpdateSecretKey otherKey;
                         generateUpdateKeyPair(otherKey);
                         const QByteArray package =
                             makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}});
                         run.publish(package);
                         // A well-formed signature of exactly this package, but the settings still
                         // hold the fixture's public key, which does not match it.
                         run.server.serve(signaturePath, signPackage(package, otherKey));
                     }},
        FailedUpdate{"PackageChangedByOneByte",
                     [](OnlineUpdateTest& run) {
                         const QByteArray package =
                             makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}});
                         run.publish(package);
                         run.server.serve(packagePath, flippedByte(package));
                     }},
        signedRelease("OlderReleaseReplayed", {zipVersion("1400.08.01"), {u"morvalen"_qs, "older program"}}),
        signedRelease("SameReleaseReplayed", {zipVersion("1400.08.06"), {u"morvalen"_qs, "same program"}}),
        signedRelease("ReleaseThatDoesNotNameItsVersion", {{u"morvalen"_qs, "new program"}}),
        FailedUpdate{
            "EntryWithAnAbsoluteName",
            [](OnlineUpdateTest& run) {
                // The absolute name points into the temporary root, so the snapshot would show the
                // file if it were written.
                run.publish(makeZip({zipVersion("1400.09.01"), {run.root.filePath(u"escaped"_qs), "x"}}));
            }},
        signedPackageHolding("EntryInTheProgramFolder", {u"../escaped"_qs, "x"}),
        signedPackageHolding("EntryAboveTheProgramFolder", {u"../../../escaped"_qs, "x"}),
        signedPackageHolding("LinkLeavingTheFolder", zipLink(u"escaped"_qs, "/")),
        signedPackageHolding("TheArchive", {u"DataBase/database.mdb"_qs, "empty archive"}),
        signedPackageHolding("AnArchiveElsewhere", {u"Fonts/old.mdb"_qs, "x"}),
        signedPackageHolding("TheBackups", {u"BackUp/1400-08-01.bak"_qs, "x"}),
        signedPackageHolding("TheSettings", {u"morvalen.ini"_qs, "[update]\nserver=http://elsewhere\n"})),
    [](const ::testing::TestParamInfo<FailedUpdate>& failure) { return std::string(failure.param.name); });

}  // namespace

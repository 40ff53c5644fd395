/*
 * Runs the Debian form of the online update from the click to the hand-over, against a local HTTP
 * server and with callbacks in place of the installer and the program's end. The fixture publishes
 * a signed package, and runUpdate() answers the question with Yes and records what was handed
 * over. Tests change what the server offers, or change the files once they have been handed over.
 * The last test also plays the helper's part with installVerifiedPackage(), which has to check the
 * files again by itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "seams/ProgressDisplay.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDebianPackage.h"
#include "support/TestZip.h"
#include "update/OnlineUpdate.h"
#include "update/PackageSignature.h"
#include "update/UpdateTexts.h"
#include "update/VerifiedPackageInstall.h"

using namespace morvalen;

namespace {

// The version taken as installed. The fixture's server offers 1400.09.01, which is newer, while
// 1400.08.01 in the tests below is older.
const QString ver = u"1400.08.06"_qs;
const QString versionPath = u"/update/morvalen.txt"_qs;
const QString packagePath = u"/update/morvalen_amd64.deb"_qs;
const QString signaturePath = u"/update/morvalen_amd64.deb.sig"_qs;

struct NoProgress : ProgressDisplay {
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override {}
};

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installed program's data folder, and an update server on 127.0.0.1 whose version text names a
// newer release and which offers it as a Debian package signed with the test's own key.
class PackageUpdateTest : public ::testing::Test {
protected:
    // The key pair has to come first, because publish() signs with secretKey and OnlineUpdate
    // checks against settings.publicKey.
    void SetUp() override {
        settings.publicKey = generateUpdateKeyPair(secretKey);
        server.serve(versionPath, "1400.09.01");
        package = makeDebianPackage(u"1400.09.01"_qs);
        // Without a package, the tests that expect nothing to be handed over would pass for the
        // wrong reason.
        ASSERT_FALSE(package.isEmpty());
        publish(package);
    }

    // Signs whatever it is given with the accepted key, so a package published this way can be
    // refused only for what it contains.
    void publish(const QByteArray& deb) {
        server.serve(packagePath, deb);
        server.serve(signaturePath, signPackage(deb, secretKey));
    }

    // Runs the update link once with the operator's Yes.
    void runUpdate() {
        // Works on a copy, so the server's address is filled in for each run and the shared
        // settings keep just the key and the other values.
        UpdateSettings toServer = settings;
        toServer.server = server.url();
        dialogs.answerNext(true);
        // The callbacks only record and report back: the script and package callbacks collect the
        // paths they get, and the last one counts requests to quit instead of ending the test
        // process.
        OnlineUpdate(toServer, data.path() + u'/', ReleaseForm::DebianPackage, ver, dialogs, progress,
                     UpdateSeams{
                         [](const QString&) {},
                         [](int) {},
                         [this](const QString& script) {
                             scripts << script;
                             return true;
                         },
                         [this](const QString& deb) {
                             handedOver << deb;
                             // Read before installHelper runs, since the helper may overwrite the
                             // file. This keeps the bytes as they were at the hand-over.
                             handedOverBytes = contentsOf(deb);
                             // Calling an empty std::function would throw, and most tests here set
                             // no helper.
                             if (installHelper)
                                 installHelper(deb);
                             return installerStarts;
                         },
                         [this] { ++quits; },
                     })
            .chk_update();
    }

    QTemporaryDir data;
    UpdateSecretKey secretKey;
    UpdateSettings settings{{}, {}, 5000, 5000};
    LocalHttpServer server;
    QByteArray package;
    ScriptedDialogs dialogs;
    NoProgress progress;
    QStringList scripts;
    QStringList handedOver;
    QByteArray handedOverBytes;
    bool installerStarts = true;
    // What the update helper does with the package handed over, as root.
    std::function<void(const QString& path)> installHelper;
    int quits = 0;
};

TEST_F(PackageUpdateTest, SignedNewerPackageIsHandedToTheInstallerAndTheProgramEnds) {
    runUpdate();

    // The order matters: the version is asked for first, then the package, then its signature.
    EXPECT_EQ(server.requested, (QStringList{versionPath, packagePath, signaturePath}));
    EXPECT_EQ(handedOver, QStringList{data.filePath(u"Update/morvalen_amd64.deb"_qs)});
    EXPECT_EQ(handedOverBytes, package);
    EXPECT_EQ(dialogs.shown, (QStringList{UpdateTexts::updateQuestion, UpdateTexts::runAgainMessage}));
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(quits, 1);
    // Both files stay in place after the program has quit, because the helper reads the signature
    // that lies next to the package.
    EXPECT_EQ(QDir(data.filePath(u"Update"_qs)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              (QStringList{u"morvalen_amd64.deb"_qs, u"morvalen_amd64.deb.sig"_qs}));
}

TEST_F(PackageUpdateTest, InstallerThatDoesNotStartLeavesTheProgramRunning) {
    installerStarts = false;

    runUpdate();

    // The package was handed over, but the callback returned false, so the update must not go on
    // to end the program.
    EXPECT_EQ(handedOver.size(), 1);
    EXPECT_EQ(quits, 0);
}

// Whatever the server offers, only a package signed by the release key and naming a newer release is
// handed over; otherwise the update ends silently after the question.
TEST_F(PackageUpdateTest, PackageThatIsNotSignedOrNotNewerIsNeverHandedOver) {
    UpdateSecretKey otherKey;
    generateUpdateKeyPair(otherKey);
    QByteArray changed = package;
    // Flips one bit of the tenth byte from the end. The length stays the same, so the change shows
    // only in the content.
    changed[changed.size() - 10] = static_cast<char>(changed[changed.size() - 10] ^ 1);
    const QByteArray older = makeDebianPackage(u"1400.08.01"_qs);
    const QByteArray same = makeDebianPackage(ver);
    const QByteArray zip = makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}});
    // The first three cases break the match between package and signature. The other three are
    // properly signed, so they have to be refused for their version or their format.
    const struct {
        const char* what;
        std::function<void()> publish;
    } cases[] = {
        {"changed by one byte", [&] { server.serve(packagePath, changed); }},
        {"signed by another key", [&] { server.serve(signaturePath, signPackage(package, otherKey)); }},
        {"no signature", [&] { server.remove(signaturePath); }},
        {"an older release", [&] { publish(older); }},
        {"the same release", [&] { publish(same); }},
        {"no Debian package", [&] { publish(zip); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Puts the good package and signature back first, as a case may change just one of them,
        // and the signature removed by one case would otherwise still be gone in the next.
        publish(package);
        test.publish();
        dialogs.shown.clear();

        runUpdate();

        EXPECT_EQ(dialogs.shown, QStringList{UpdateTexts::updateQuestion});
        EXPECT_TRUE(handedOver.isEmpty());
        EXPECT_TRUE(scripts.isEmpty());
        EXPECT_EQ(quits, 0);
    }
}

// An ASSERT in a helper function ends that function and not the test that called it. The test is
// marked as failed but carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Any process of the operator may replace the downloaded package once the program has checked it, and
// before or while the helper runs as root. The helper installs the bytes that were verified, or nothing.
TEST_F(PackageUpdateTest, PackageSwappedAfterItsCheckIsNeverInstalled) {
    const QByteArray unsigned_ = makeDebianPackage(u"1400.10.01"_qs);
    const QByteArray older = makeDebianPackage(u"1400.08.01"_qs);
    // The other package claims 1400.10.01, which is newer, so its version would not stop it; it
    // fails against the old signature. The older release brings a valid signature and has to be
    // stopped by comparing its version with ver.
    const struct {
        const char* what;
        QByteArray package;    // put in place of the checked package; empty: left as it is
        QByteArray signature;  // put in place of its signature; empty: left as it is
        QByteArray duringInstall;
        bool installs;
    } cases[] = {
        {"left alone", {}, {}, {}, true},
        {"another package", unsigned_, {}, {}, false},
        {"an older release with its own signature", older, signPackage(older, secretKey), {}, false},
        {"another package while the installer runs", {}, {}, unsigned_, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        QStringList installedCopies;
        QByteArray installed;
        const auto installer = [&](const QString& copy) {
            // Overwrites the operator's file before the copy is read. Had the installer been given
            // that same file, or a link to it, the swapped bytes would end up in installed.
            if (!test.duringInstall.isEmpty())
                writeBytes(handedOver.last(), test.duringInstall);
            installedCopies << copy;
            installed = contentsOf(copy);
            // The folder around the copy must be open to its owner alone (0700), so that other
            // accounts can't replace the copy while it is being installed.
            EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                           QFile::ExeOwner | QFile::ReadUser |
                                                                           QFile::WriteUser | QFile::ExeUser);
            return 0;
        };
        handedOver.clear();
        installHelper = [&](const QString& path) {
            // These swaps happen after OnlineUpdate has made its own check and before the helper
            // makes its check.
            if (!test.package.isEmpty())
                writeBytes(path, test.package);
            if (!test.signature.isEmpty())
                writeBytes(signaturePathOf(path), test.signature);
            // A refusal arrives as an exception and is swallowed here; whether the installer ran
            // is judged afterwards from installedCopies.
            try {
                installVerifiedPackage(path, settings.publicKey, ver, installer);
            } catch (const std::runtime_error&) {
            }
        };

        runUpdate();

        ASSERT_EQ(handedOver.size(), 1);
        if (!test.installs) {
            EXPECT_TRUE(installedCopies.isEmpty());
            continue;
        }
        ASSERT_EQ(installedCopies.size(), 1);
        EXPECT_NE(installedCopies.first(), handedOver.first());
        // Holds for the swap during the install too: what gets installed is the package that was
        // published, not what lies in the Update folder by then.
        EXPECT_EQ(installed, package);
        // The private copy is gone once installVerifiedPackage() has returned.
        EXPECT_FALSE(QFile::exists(installedCopies.first()));
    }
}

}  // namespace

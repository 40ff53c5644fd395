/*
 * Signs release packages with a key file and checks that a signature is written just for packages
 * an installed program would take. SetUp() creates the key, a test writes a zip or Debian package
 * beside it, and signReleasePackage() then puts its signature next to the package under the same
 * name plus ".sig". Refusals are checked twice: by the exception, and by the absence of that file.
 */
#include "update/ReleaseSigning.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/TestDebianPackage.h"
#include "support/TestZip.h"
#include "update/PackageSignature.h"

using namespace morvalen;

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReleaseSigningTest : public ::testing::Test {
protected:
    // Creates the secret key file at keyPath, which signReleasePackage() reads later, and keeps
    // the public half for checking signatures.
    void SetUp() override { publicKey = createReleaseKey(keyPath); }

    void writePackage(const QByteArray& zip) {
        QFile package(packagePath);
        ASSERT_TRUE(package.open(QIODevice::WriteOnly | QIODevice::Truncate));
        package.write(zip);
    }

    // Must stay above the two paths: members are initialised in the order they are declared, and
    // both paths are built from folder.
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(u"release.key"_qs);
    const QString packagePath = folder.filePath(u"Morvalen.zip"_qs);
    QByteArray publicKey;
};

TEST_F(ReleaseSigningTest, SignatureFileIsCheckedByTheReturnedPublicKey) {
    writePackage(makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}}));

    const SignedRelease release = signReleasePackage(packagePath, keyPath);

    EXPECT_EQ(release.version, u"1400.09.01"_qs);
    EXPECT_EQ(release.publicKey, publicKey);
    EXPECT_TRUE(isPackageSignedBy(contentsOf(packagePath), contentsOf(packagePath + u".sig"_qs), publicKey));
    // The key file from SetUp() is still there, and a second call must not replace it, as
    // installed programs check releases against the public key that belongs to it.
    EXPECT_THROW(createReleaseKey(keyPath), std::runtime_error);
    EXPECT_THROW(signReleasePackage(folder.filePath(u"missing.zip"_qs), keyPath), std::runtime_error);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"missing.zip.sig"_qs)));
}

TEST_F(ReleaseSigningTest, PackageTheProgramWouldRefuseIsNotSigned) {
    // The names and the version are held to the extractor's rules, so a package that could not be
    // installed is stopped before it is released. An empty list of entries stands for a file that
    // is no archive at all.
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"the archive", {zipVersion("1400.09.01"), {u"DataBase/database.mdb"_qs, "archive"}}},
        {"an archive elsewhere", {zipVersion("1400.09.01"), {u"old/database.mdb"_qs, "archive"}}},
        {"the backups", {zipVersion("1400.09.01"), {u"BackUp/1400-08-01.bak"_qs, "backup"}}},
        {"the settings", {zipVersion("1400.09.01"), {u"morvalen.ini"_qs, "[database]\n"}}},
        {"no version file", {{u"morvalen"_qs, "new program"}}},
        {"a version file that names no version", {zipVersion("next"), {u"morvalen"_qs, "new program"}}},
        {"no ZIP archive", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // These bytes start with the mark of a zip entry but no archive follows, so looking at the
        // first bytes would not be enough to refuse them.
        writePackage(test.entries.empty() ? QByteArray("PK\x03\x04 release") : makeZip(test.entries));

        EXPECT_THROW(signReleasePackage(packagePath, keyPath), std::runtime_error);

        // All cases use the same path, so a signature left by one of them would also show up in
        // the cases after it.
        EXPECT_FALSE(QFile::exists(packagePath + u".sig"_qs));
    }
}

// An installed program takes a Debian package whose version field is a release's version text.
TEST_F(ReleaseSigningTest, DebianPackageIsSignedWhenItsVersionIsARelease) {
    const QString deb = folder.filePath(u"morvalen_amd64.deb"_qs);
    // "1400.09.01-1" is a normal Debian version with a package revision, but the revision is no
    // part of a release's version text, so signing is refused.
    const struct {
        const char* version;
        bool signs;
    } cases[] = {{"1400.09.01", true}, {"1400.09.01-1", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.version);
        // Removes the signature written by the case before. Otherwise the refused case would find
        // the file of the accepted one and fail.
        QFile::remove(deb + u".sig"_qs);
        QFile package(deb);
        ASSERT_TRUE(package.open(QIODevice::WriteOnly | QIODevice::Truncate));
        package.write(makeDebianPackage(QString::fromLatin1(test.version)));
        package.close();

        if (test.signs) {
            EXPECT_EQ(signReleasePackage(deb, keyPath).version, QString::fromLatin1(test.version));
            EXPECT_TRUE(isPackageSignedBy(contentsOf(deb), contentsOf(deb + u".sig"_qs), publicKey));
        } else {
            EXPECT_THROW(signReleasePackage(deb, keyPath), std::runtime_error);
            EXPECT_FALSE(QFile::exists(deb + u".sig"_qs));
        }
    }
}

}  // namespace

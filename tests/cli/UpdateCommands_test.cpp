/*
 * Signs a release package from the command line and checks the signature with the library's own
 * verifier. The key made by update-keygen serves two runs of update-sign on the same package path:
 * first with an archive inside, which is refused, then with program files alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/Cli.h"
#include "support/TestZip.h"
#include "update/PackageSignature.h"

using namespace morvalen;

namespace {

// A failed ASSERT here returns from this helper only; the calling test goes on. Truncating lets
// the second package replace the first at the same path.
void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A release made from an installed program folder holds the shop's archive: the tool refuses to sign
// it, and signs the package of the program's files alone.
TEST(UpdateCommandsTest, UpdateSignSignsOnlyAPackageOfProgramFiles) {
    QTemporaryDir folder;
    const QString key = folder.filePath(u"release.key"_qs);
    const QString package = folder.filePath(u"Morvalen.zip"_qs);
    const CliRun keygen = cli({u"update-keygen"_qs, key});
    ASSERT_EQ(keygen.status, 0) << keygen.errors.toStdString();
    // The public key is taken from what keygen prints, while the key file itself is handed to
    // update-sign.
    const QByteArray publicKey = publicKeyFromText(keygen.output);

    writeFile(package, makeZip({zipVersion("1400.09.01"),
                                {u"morvalen"_qs, "new program"},
                                {u"DataBase/database.mdb"_qs, "the archive of the publisher's own shop"}}));
    const CliRun refused = cli({u"update-sign"_qs, package, key});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.errors.contains(u"DataBase/database.mdb"_qs)) << refused.errors.toStdString();
    // Checked before the second run, which writes its signature to this same path.
    EXPECT_FALSE(QFile::exists(package + u".sig"_qs));

    writeFile(package, makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}}));
    const CliRun signedRun = cli({u"update-sign"_qs, package, key});
    ASSERT_EQ(signedRun.status, 0) << signedRun.errors.toStdString();
    EXPECT_TRUE(signedRun.output.contains(u"release: 1400.09.01\n"_qs)) << signedRun.output.toStdString();
    QFile packageFile(package);
    QFile signature(package + u".sig"_qs);
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly));
    // The signature has to match the package's exact bytes, so both files are read back from disk.
    EXPECT_TRUE(isPackageSignedBy(packageFile.readAll(), signature.readAll(), publicKey));
}

}  // namespace

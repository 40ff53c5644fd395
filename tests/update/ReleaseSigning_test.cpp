#include "update/ReleaseSigning.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "update/PackageSignature.h"

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ReleaseSigningTest, SignatureFileIsCheckedByTheReturnedPublicKey) {
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(u"release.key"_qs);
    const QString packagePath = folder.filePath(u"Morvalen.zip"_qs);
    QFile package(packagePath);
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("PK\x03\x04 release");
    package.close();

    const QByteArray publicKey = createReleaseKey(keyPath);
    EXPECT_EQ(signReleasePackage(packagePath, keyPath), publicKey);

    EXPECT_TRUE(isPackageSignedBy(contentsOf(packagePath), contentsOf(packagePath + u".sig"_qs), publicKey));
    EXPECT_THROW(createReleaseKey(keyPath), std::runtime_error);
    EXPECT_THROW(signReleasePackage(folder.filePath(u"missing.zip"_qs), keyPath), std::runtime_error);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"missing.zip.sig"_qs)));
}

}  // namespace

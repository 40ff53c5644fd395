/*
 * Checks the signing of update packages and the forms in which the keys are stored. Key pairs are
 * generated afresh in each test, so no fixed key is needed. A signature has to fail after any
 * single-bit change tried here, a wrong length or a wrong key, and the public key text and secret
 * key file must give back the same key or throw.
 */
#include "update/PackageSignature.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace morvalen;

namespace {

TEST(PackageSignatureTest, AcceptsOnlyTheSignedBytesUnderTheSigningKey) {
    UpdateSecretKey secretKey;
    const QByteArray publicKey = generateUpdateKeyPair(secretKey);
    UpdateSecretKey otherSecretKey;
    const QByteArray otherPublicKey = generateUpdateKeyPair(otherSecretKey);
    const QByteArray package = "PK\x03\x04 a small release package";
    const QByteArray signature = signPackage(package, secretKey);

    // The public key can be worked out from the secret key alone, which the key file test below
    // uses to compare two secret keys.
    EXPECT_EQ(publicKeyOf(secretKey), publicKey);
    EXPECT_TRUE(isPackageSignedBy(package, signature, publicKey));
    EXPECT_FALSE(isPackageSignedBy(package, signature, otherPublicKey));
    EXPECT_FALSE(isPackageSignedBy(package, signPackage(package, otherSecretKey), publicKey));
    EXPECT_FALSE(isPackageSignedBy(package.chopped(1), signature, publicKey));
    // An added zero byte must count as a change, so the package is taken by its length and not as
    // text that ends at a zero.
    EXPECT_FALSE(isPackageSignedBy(package + '\0', signature, publicKey));
    // Flips the lowest bit of one byte at a time, for example 'P' (0x50) to 0x51, so that every
    // position of the package is shown to be covered by the signature.
    for (qsizetype i = 0; i < package.size(); ++i) {
        QByteArray changed = package;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_FALSE(isPackageSignedBy(changed, signature, publicKey)) << "byte " << i;
    }
    for (qsizetype i = 0; i < signature.size(); ++i) {
        QByteArray changed = signature;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        EXPECT_FALSE(isPackageSignedBy(package, changed, publicKey)) << "signature byte " << i;
    }
    // A missing or shortened signature or key is an ordinary "no": the function returns false for
    // it and does not throw.
    EXPECT_FALSE(isPackageSignedBy(package, {}, publicKey));
    EXPECT_FALSE(isPackageSignedBy(package, signature.chopped(1), publicKey));
    EXPECT_FALSE(isPackageSignedBy(package, signature, {}));
    EXPECT_FALSE(isPackageSignedBy(package, signature, publicKey.chopped(1)));
}

TEST(PackageSignatureTest, PublicKeyTextRoundTripsAndRejectsOtherText) {
    UpdateSecretKey secretKey;
    const QByteArray publicKey = generateUpdateKeyPair(secretKey);

    EXPECT_EQ(publicKeyFromText(publicKeyText(publicKey)), publicKey);
    // A line break after the key is accepted, as when the text was read from a file that ends with
    // one.
    EXPECT_EQ(publicKeyFromText(publicKeyText(publicKey) + u'\n'), publicKey);
    // The last text is proper base64 but decodes to one byte too few, so the length is checked
    // after decoding.
    for (const QString& text :
         {QString(), u"not base64!"_qs, QString::fromLatin1(publicKey.chopped(1).toBase64())})
        EXPECT_THROW(publicKeyFromText(text), std::invalid_argument) << text.toStdString();
}

TEST(PackageSignatureTest, SecretKeyFileIsPrivateNeverReplacedAndReadBack) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"release.key"_qs);
    UpdateSecretKey secretKey;
    const QByteArray publicKey = generateUpdateKeyPair(secretKey);

    writeSecretKeyFile(path, secretKey);

    // Masks out the read and write bits of the owner, which Qt also reports as those of the
    // current user. Nothing may remain, so neither the group nor others have any access.
    EXPECT_EQ(QFile(path).permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    UpdateSecretKey readBack;
    readSecretKeyFile(path, readBack);
    EXPECT_EQ(publicKeyOf(readBack), publicKey);
    // The file exists by now, so writing must fail even though it is the same key that would be
    // written.
    EXPECT_THROW(writeSecretKeyFile(path, readBack), std::runtime_error);
    EXPECT_THROW(readSecretKeyFile(folder.filePath(u"missing.key"_qs), readBack), std::runtime_error);
}

TEST(PackageSignatureTest, MalformedSecretKeyFilesAreRefused) {
    QTemporaryDir folder;
    UpdateSecretKey secretKey;
    generateUpdateKeyPair(secretKey);
    const QString good = folder.filePath(u"good.key"_qs);
    writeSecretKeyFile(good, secretKey);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray text = goodFile.readAll();

    // In turn: nothing, the first 40 bytes, the text without its last four characters but with a
    // line break put back, the key twice over, and the key with a star at index 10.
    for (const QByteArray& bad : {QByteArray(), text.left(40), text.trimmed().chopped(4) + "\n", text + text,
                                  QByteArray(text).replace(10, 1, "*")}) {
        const QString path = folder.filePath(u"bad.key"_qs);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bad);
        // Writes out the buffered bytes before readSecretKeyFile() opens the same path.
        file.close();
        UpdateSecretKey readBack;
        EXPECT_THROW(readSecretKeyFile(path, readBack), std::runtime_error) << bad.toStdString();
    }
}

}  // namespace

/*
 * Signs whole packages with detached Ed25519 signatures from libsodium, verifies them, and turns
 * keys into text and files and back. Public keys and signatures travel as raw bytes in a
 * QByteArray, while a secret key stays in the caller's UpdateSecretKey. The buffers that hold a
 * secret key's text are wiped after use.
 */
#include "update/PackageSignature.h"

#include <QFile>
#include <stdexcept>

namespace morvalen {

namespace {

void initSodium() {
    // sodium_init returns 1 when it has already run, so repeated calls pass.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

// The pointer is valid only while data lives and stays unchanged.
const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Length of a secret key's base64 text, without line break or terminating zero.
constexpr size_t secretKeyTextLength =
    sodium_base64_ENCODED_LEN(crypto_sign_SECRETKEYBYTES, sodium_base64_VARIANT_ORIGINAL) - 1;

// Base64 text of a secret key with its line break, wiped when it goes away.
class SecretKeyText {
public:
    explicit SecretKeyText(const UpdateSecretKey& secretKey) {
        sodium_bin2base64(text.data(), text.size(), secretKey.bytes.data(), secretKey.bytes.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        // The 64 key bytes make 88 characters, so this replaces the terminating zero at index 88.
        // size() is then 89, and the array's last byte stays zero.
        text[secretKeyTextLength] = '\n';
    }
    SecretKeyText(const SecretKeyText&) = delete;
    SecretKeyText& operator=(const SecretKeyText&) = delete;
    // Unlike a plain memset, sodium_memzero is not optimised away. The destructor also runs when
    // writing the key file throws.
    ~SecretKeyText() { sodium_memzero(text.data(), text.size()); }

    const char* data() const { return text.data(); }
    static constexpr size_t size() { return secretKeyTextLength + 1; }

private:
    // The text, its line break, and the terminating zero that sodium_bin2base64 writes.
    std::array<char, secretKeyTextLength + 2> text{};
};

}  // namespace

QByteArray generateUpdateKeyPair(UpdateSecretKey& secretKey) {
    initSodium();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()), secretKey.bytes.data());
    return publicKey;
}

QByteArray publicKeyOf(const UpdateSecretKey& secretKey) {
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    // A libsodium secret key carries its public key, which is merely copied out here.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()), secretKey.bytes.data());
    return publicKey;
}

QByteArray signPackage(const QByteArray& package, const UpdateSecretKey& secretKey) {
    initSodium();
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The signature's length is fixed, so the length output can be null.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(package),
                         static_cast<unsigned long long>(package.size()), secretKey.bytes.data());
    return signature;
}

bool isPackageSignedBy(const QByteArray& package, const QByteArray& signature, const QByteArray& publicKey) {
    initSodium();
    // libsodium takes bare pointers and reads 64 and 32 bytes from them, so shorter input would be
    // read past its end.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(bytesOf(signature), bytesOf(package),
                                       static_cast<unsigned long long>(package.size()),
                                       bytesOf(publicKey)) == 0;
}

QString publicKeyText(const QByteArray& publicKey) {
    return QString::fromLatin1(publicKey.toBase64());
}

QByteArray publicKeyFromText(const QString& text) {
    // Blanks around the text are allowed, but a foreign character within it fails the decoding
    // instead of being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        throw std::invalid_argument("a public key is the base64 text of 32 bytes");
    return decoded.decoded;
}

void writeSecretKeyFile(const QString& path, const UpdateSecretKey& secretKey) {
    QFile file(path);
    // NewOnly refuses an existing file, so no earlier key is overwritten. The permissions apply
    // from the file's creation, leaving no moment when others could read it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    const SecretKeyText text(secretKey);
    const auto size = static_cast<qint64>(SecretKeyText::size());
    // flush brings a failed write to light here, while it can still be reported.
    if (file.write(text.data(), size) != size || !file.flush())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

void readSecretKeyFile(const QString& path, UpdateSecretKey& secretKey) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    // Room for 88 characters and a line break of up to two, "\r\n" included; a file with more is
    // not at its end after this read and is refused.
    std::array<char, secretKeyTextLength + 2> text{};
    const qint64 length = file.read(text.data(), static_cast<qint64>(text.size()));
    size_t decoded = 0;
    // A negative length must be caught before the cast to size_t. With the null end pointer,
    // libsodium also refuses text it cannot decode to its end.
    const int result = length < 0 || !file.atEnd()
                           ? -1
                           : sodium_base642bin(secretKey.bytes.data(), secretKey.bytes.size(), text.data(),
                                               static_cast<size_t>(length), " \r\n", &decoded, nullptr,
                                               sodium_base64_VARIANT_ORIGINAL);
    // Wiped before the check below can throw.
    sodium_memzero(text.data(), text.size());
    // A shorter key can decode without error, so the length is compared too. After a throw,
    // secretKey may already be partly overwritten and must not be used.
    if (result != 0 || decoded != secretKey.bytes.size())
        throw std::runtime_error(QStringLiteral("%1: not a secret key file").arg(path).toStdString());
}

}  // namespace morvalen

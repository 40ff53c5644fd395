#pragma once

#include <sodium.h>
#include <QByteArray>
#include <QString>
#include <array>

namespace morvalen {

// Release packages are signed with Ed25519 (libsodium's detached signatures). Whoever publishes a
// release keeps the secret key; the program holds the public key in its settings, and the server
// serves the raw 64-byte signature as "Morvalen.zip.sig" beside the package.
//
// Text forms: the public key is the base64 of its 32 bytes (as the settings file holds it); the
// secret key file is one line, the base64 of libsodium's 64-byte secret key, readable by its owner only.

// A secret key that wipes its bytes when it goes away and is never copied.
class UpdateSecretKey {
public:
    UpdateSecretKey() = default;
    UpdateSecretKey(const UpdateSecretKey&) = delete;
    UpdateSecretKey& operator=(const UpdateSecretKey&) = delete;
    ~UpdateSecretKey() { sodium_memzero(bytes.data(), bytes.size()); }

    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> bytes{};
};

// Makes a new key pair; returns the public key and fills secretKey.
QByteArray generateUpdateKeyPair(UpdateSecretKey& secretKey);
QByteArray publicKeyOf(const UpdateSecretKey& secretKey);

// The detached signature of package.
QByteArray signPackage(const QByteArray& package, const UpdateSecretKey& secretKey);
// True only for a signature of exactly these bytes by the holder of publicKey; any malformed input
// (wrong sizes, an empty key) is simply not a valid signature.
bool isPackageSignedBy(const QByteArray& package, const QByteArray& signature, const QByteArray& publicKey);

QString publicKeyText(const QByteArray& publicKey);
// The raw key from its text form; throws std::invalid_argument when it is not 32 bytes of base64.
QByteArray publicKeyFromText(const QString& text);

// Writes a new secret key file, readable and writable by its owner only; refuses to replace an
// existing file. Throws std::runtime_error on failure.
void writeSecretKeyFile(const QString& path, const UpdateSecretKey& secretKey);
// Reads a secret key file into secretKey. Throws std::runtime_error when it cannot be read or is malformed.
void readSecretKeyFile(const QString& path, UpdateSecretKey& secretKey);

}  // namespace morvalen

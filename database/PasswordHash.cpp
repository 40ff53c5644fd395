/*
 * Makes and checks self-describing Argon2id strings. The salt and the cost limits are part of the
 * string, so verifyPassword needs no HashCost and checks hashes of either cost alike.
 */
#include "database/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace morvalen {

namespace {

void initialiseSodium() {
    // sodium_init returns 1 when the library is already initialised, so calling this before every
    // hash is fine and only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

QString hashPassword(const QString& password, HashCost cost) {
    initialiseSodium();
    const QByteArray utf8 = password.toUtf8();
    const bool interactive = cost == HashCost::Interactive;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN,
                          interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

bool verifyPassword(const QString& hash, const QString& password) {
    initialiseSodium();
    const QByteArray storedHash = hash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a text of that length or more cannot
    // be a hash and matches no password.
    if (storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

}  // namespace morvalen

#pragma once

#include <QString>

// Argon2id hashes (libsodium's crypto_pwhash_str) of passwords: the login password stored in
// `account`, and the verifier of the database password that every archive carries.
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
bool verifyPassword(const QString& hash, const QString& password);

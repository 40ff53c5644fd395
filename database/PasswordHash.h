#pragma once

#include <QString>

namespace morvalen {

// Argon2id hashes (libsodium's crypto_pwhash_str) of passwords: the login password stored in
// `account`, and the verifier of the database password that every archive carries.
//
// The login password is hashed at the interactive cost, against guessing. The database password is a
// long random setting that the verifier only tells from another; it gets the minimal cost, since every
// opening of an archive checks it.
enum class HashCost { Interactive, Minimal };

QString hashPassword(const QString& password, HashCost cost = HashCost::Interactive);
bool isPasswordHash(const QString& stored);
bool verifyPassword(const QString& hash, const QString& password);

}  // namespace morvalen

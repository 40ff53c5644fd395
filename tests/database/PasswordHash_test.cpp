/*
 * Checks that hashing one password twice gives different texts, that only the right password
 * verifies, and that a malformed hash fails verification without an exception.
 */
#include "database/PasswordHash.h"

#include <gtest/gtest.h>

using namespace morvalen;

TEST(PasswordHash, HashesVerifyOnlyTheSamePassword) {
    const QString hash = hashPassword(QStringLiteral("سارا1400"));
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_NE(hash, hashPassword(QStringLiteral("سارا1400")));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("سارا1400")));
    EXPECT_FALSE(verifyPassword(hash, QStringLiteral("سارا140")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("$argon2id$garbage"), QString()));
}

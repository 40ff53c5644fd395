#include <gtest/gtest.h>

#include "database/PasswordHash.h"
#include "legacy/PasswordScrambler.h"
#include "session/Login.h"

using namespace morvalen;

TEST(PasswordScrambler, ShiftsEveryCodeAndWrapsAround) {
    const QString text = QStringLiteral("sara1400 ") + QChar(0xFFF0) + QChar(0x06CC);
    const QString coded = Code(text, 21);
    ASSERT_EQ(coded.size(), text.size());
    EXPECT_EQ(coded[0], QChar(u's' + 21));
    EXPECT_EQ(coded[9], QChar(0x0005));
    EXPECT_EQ(DeCode(coded, 21), text);
    EXPECT_EQ(Code(QString(), 21), QString());
}

TEST(PasswordHash, StoredPasswordsCompareTrimmedAndCaseSensitive) {
    const QString hashed = hashPassword(QStringLiteral("Sara1400"));
    const QString scrambled = Code(QStringLiteral("Sara1400"), 21);
    struct Case {
        QString stored;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {hashed, "Sara1400", true},
        {hashed, "  Sara1400\t", true},
        {hashed, "sara1400", false},
        {hashed, "", false},
        {QStringLiteral(" ") + scrambled + QStringLiteral(" "), " Sara1400 ", true},
        {scrambled, "SARA1400", false},
        {QString(), "", true},
        {QString(), "   ", true},
        {QString(), "x", false},
        {hashPassword(QString()), "  ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedPasswordMatches(c.stored, QString::fromUtf8(c.typed), 21), c.matches)
            << c.stored.toStdString() << " / " << c.typed;
    EXPECT_FALSE(storedPasswordMatches(scrambled, QStringLiteral("Sara1400"), 22));
}

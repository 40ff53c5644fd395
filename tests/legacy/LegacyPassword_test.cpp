#include "legacy/LegacyPassword.h"

#include <gtest/gtest.h>

namespace {

QString scrambled(const QString& text, int offset) {
    QString result;
    for (const QChar c : text)
        result += QChar(char16_t(c.unicode() + offset));
    return result;
}

struct PasswordCase {
    const char* name;
    QString stored;
    QString typed;
    std::optional<int> offset;
    bool accepted;
};

}  // namespace

TEST(LegacyPasswordTest, AcceptsTheTypedTextShiftedByOneOffset) {
    const QString sara21 = scrambled(u"sara1400"_qs, 21);
    const PasswordCase cases[] = {
        {"right, offset known", sara21, u"sara1400"_qs, 21, true},
        {"right, offset unknown", sara21, u"sara1400"_qs, std::nullopt, true},
        {"wrong", sara21, u"sara1401"_qs, std::nullopt, false},
        {"letter case differs", sara21, u"Sara1400"_qs, std::nullopt, false},
        {"blanks around the typed text", sara21, u"  sara1400\t"_qs, 21, true},
        {"blanks around the stored text", u" "_qs + sara21 + u"\r\n"_qs, u"sara1400"_qs, 21, true},
        {"blank inside", sara21, u"sara 1400"_qs, std::nullopt, false},
        {"another offset given", sara21, u"sara1400"_qs, 22, false},
        {"another offset found", scrambled(u"sara1400"_qs, 1000), u"sara1400"_qs, std::nullopt, true},
        {"offset given as a negative number", sara21, u"sara1400"_qs, 21 - 65536, true},
        {"shift not constant", sara21.left(7) + QChar(sara21[7].unicode() + 1), u"sara1400"_qs, std::nullopt,
         false},
        {"wraps modulo 65536", scrambled(u"a\uFFF0b"_qs, 21), u"a\uFFF0b"_qs, 21, true},
        {"typed text is the stored prefix", sara21, u"sara"_qs, std::nullopt, false},
        {"nothing stored, nothing typed", u""_qs, u"   "_qs, std::nullopt, true},
        {"nothing stored, something typed", u""_qs, u"x"_qs, std::nullopt, false},
        {"something stored, nothing typed", sara21, u""_qs, 21, false},
    };
    for (const PasswordCase& c : cases)
        EXPECT_EQ(legacyPasswordAccepted(c.stored, c.typed, c.offset), c.accepted) << c.name;
}

/*
 * Checks which typed passwords are accepted against a stored one whose UTF-16 units are all
 * shifted by the same offset. Each case gives the stored text, the typed text and the offset,
 * which may be unknown. The cases fix how blanks, letter case, wrap-around and an unnamed offset
 * are treated.
 */
#include "legacy/LegacyPassword.h"

#include <gtest/gtest.h>

using namespace morvalen;

namespace {

// The sum is cut to 16 bits: with offset 21, U+0073 becomes U+0088, and U+FFF0 becomes 65541 -
// 65536 = U+0005.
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

// A constant shift alone is no proof when the offset is unknown. "SARAABCD" typed for "saraabcd"
// stored at 21 differs by 21 + 32 = 53 in every position, and "!!!!" for "1111" by 21 + 16 = 37.
// Both have to be refused.
TEST(LegacyPasswordTest, AcceptsTheRealPasswordAndNoSlipOfTheKeyboard) {
    const QString sara21 = scrambled(u"sara1400"_qs, 21);
    // An empty optional means that the caller does not know the offset.
    const std::optional<int> unnamed;
    // With no offset named, 21 is accepted even for one character. Another shift needs a password
    // that Caps Lock could not imitate: "sara1400" at 1000 passes, while "saraabcd" at 40 is
    // refused until 40 is named. "SARA1400" against "sara1400" at 40 fails by itself, since the
    // letters differ by 72 and the digits by 40. Offsets count modulo 65536, so 21 - 65536 is the
    // same as 21.
    const PasswordCase cases[] = {
        {"right, offset named", sara21, u"sara1400"_qs, 21, true},
        {"right, offset not named", sara21, u"sara1400"_qs, unnamed, true},
        {"wrong", sara21, u"sara1401"_qs, unnamed, false},
        {"letter case differs", sara21, u"Sara1400"_qs, unnamed, false},
        {"blanks around the typed text", sara21, u"  sara1400\t"_qs, 21, true},
        {"blanks around the stored text", u" "_qs + sara21 + u"\r\n"_qs, u"sara1400"_qs, 21, true},
        {"blank inside", sara21, u"sara 1400"_qs, unnamed, false},
        {"another offset named", sara21, u"sara1400"_qs, 22, false},
        {"offset named as a negative number", sara21, u"sara1400"_qs, 21 - 65536, true},
        {"shift not constant", sara21.left(7) + QChar(sara21[7].unicode() + 1), u"sara1400"_qs, unnamed,
         false},
        {"wraps modulo 65536", scrambled(u"a\uFFF0b"_qs, 21), u"a\uFFF0b"_qs, 21, true},
        {"typed text is the stored prefix", sara21, u"sara"_qs, unnamed, false},
        {"nothing stored, nothing typed", u""_qs, u"   "_qs, unnamed, true},
        {"nothing stored, something typed", u""_qs, u"x"_qs, unnamed, false},
        {"something stored, nothing typed", sara21, u""_qs, 21, false},

        {"all letters, right case", scrambled(u"saraabcd"_qs, 21), u"saraabcd"_qs, unnamed, true},
        {"Caps Lock on a lower-case password", scrambled(u"saraabcd"_qs, 21), u"SARAABCD"_qs, unnamed, false},
        {"Caps Lock on an upper-case password", scrambled(u"SARAABCD"_qs, 21), u"saraabcd"_qs, unnamed,
         false},
        {"Caps Lock, offset named", scrambled(u"saraabcd"_qs, 21), u"SARAABCD"_qs, 21, false},
        {"Caps Lock on a Cyrillic password", scrambled(u"\u0430\u0431\u0432"_qs, 21),
         u"\u0410\u0411\u0412"_qs, unnamed, false},
        {"one character, the same", scrambled(u"x"_qs, 21), u"x"_qs, unnamed, true},
        {"one character, another", scrambled(u"x"_qs, 21), u"y"_qs, unnamed, false},
        {"one character repeated, Shift held", scrambled(u"1111"_qs, 21), u"!!!!"_qs, unnamed, false},

        {"archive of another offset, its own mixed password", scrambled(u"sara1400"_qs, 1000), u"sara1400"_qs,
         unnamed, true},
        {"archive of another offset, Persian password", scrambled(u"\u0633\u0627\u0631\u0627"_qs, 40),
         u"\u0633\u0627\u0631\u0627"_qs, unnamed, true},
        {"archive of another offset, Caps Lock", scrambled(u"sara1400"_qs, 40), u"SARA1400"_qs, unnamed,
         false},
        {"archive of another offset, all letters, not named", scrambled(u"saraabcd"_qs, 40), u"saraabcd"_qs,
         unnamed, false},
        {"archive of another offset, all letters, named", scrambled(u"saraabcd"_qs, 40), u"saraabcd"_qs, 40,
         true},
        {"archive of another offset, Caps Lock, named", scrambled(u"saraabcd"_qs, 40), u"SARAABCD"_qs, 40,
         false},
        {"archive of another offset, one character, named", scrambled(u"x"_qs, 40), u"x"_qs, 40, true},
        {"archive of another offset, one character, not named", scrambled(u"x"_qs, 40), u"x"_qs, unnamed,
         false},
    };
    // The case name in the message is needed because every case fails at this same line.
    for (const PasswordCase& c : cases)
        EXPECT_EQ(legacyPasswordAccepted(c.stored, c.typed, c.offset), c.accepted) << c.name;
}

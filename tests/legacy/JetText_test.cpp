/*
 * Checks how stored Jet text becomes a QString, in both of its forms: plain two-byte little-endian
 * units, and the compressed form that starts with FF FE. The first test runs a table of byte
 * strings with their expected texts; the second covers input that ends in the middle of a unit.
 */
#include "legacy/JetText.h"

#include <gtest/gtest.h>

#include "legacy/JetError.h"

using namespace morvalen;

namespace {

struct TextCase {
    const char* name;
    QByteArray stored;
    QString text;
};

}  // namespace

TEST(JetTextTest, DecodesPlainAndCompressedTextVerbatim) {
    // After the marker each byte is one character until a zero byte switches to pairs, and the
    // next zero switches back: "ab", 0, 39 06, 4A 06, 0, "c" gives a, b, U+0639, U+064A, c.
    // Literals are split after \xFE because a hex escape would swallow the digits or letters that
    // follow.
    const TextCase cases[] = {
        {"empty", {}, u""_qs},
        {"plain", QByteArray("A\0 \0\x4A\x06", 6), u"A \u064A"_qs},
        {"compressed, one-byte only",
         QByteArray("\xFF\xFE"
                    "1400 ",
                    7),
         u"1400 "_qs},
        {"compressed, marker only", QByteArray("\xFF\xFE", 2), u""_qs},
        {"compressed, switching to two bytes and back",
         QByteArray("\xFF\xFE"
                    "ab\0\x39\x06\x4A\x06\0c",
                    11),
         u"ab\u0639\u064Ac"_qs},
        {"compressed, starting with two bytes", QByteArray("\xFF\xFE\0\x43\x06", 5), u"\u0643"_qs},
        {"unpaired surrogate kept", QByteArray("\x00\xD8x\0", 4), QString(QChar(0xD800)) + u'x'},
        {"control characters kept", QByteArray("\x88\0v\0\x87\0", 6), u"\u0088v\u0087"_qs},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(decodeJet4Text(c.stored), c.text) << c.name;
}

TEST(JetTextTest, RefusesAnOddNumberOfBytesInTwoByteText) {
    // Three bytes are one whole unit and half of another. The second input fails later: after the
    // marker, "a" and the switch, a single byte remains where a pair is needed.
    EXPECT_THROW(decodeJet4Text(QByteArray("A\0B", 3)), JetError);
    EXPECT_THROW(decodeJet4Text(QByteArray("\xFF\xFE"
                                           "a\0\x39",
                                           5)),
                 JetError);
}

/*
 * Turns stored bytes into a QString. Without the FF FE marker, all bytes go to the two-byte
 * reader. With it, the rest is cut at zero bytes and the segments go in turn to the one-byte and
 * two-byte readers, which append to the same string.
 */
#include "legacy/JetText.h"

#include "legacy/JetError.h"

namespace morvalen {

namespace {

void appendTwoByteUnits(QByteArrayView bytes, QString& text) {
    if (bytes.size() % 2 != 0)
        throw JetError("damaged text value: odd number of bytes in a two-byte segment");
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text += QChar(static_cast<char16_t>(low | (high << 8)));
    }
}

void appendOneByteUnits(QByteArrayView bytes, QString& text) {
    for (const char byte : bytes)
        text += QChar(static_cast<char16_t>(static_cast<unsigned char>(byte)));
}

bool isCompressed(QByteArrayView stored) {
    return stored.size() >= 2 && static_cast<unsigned char>(stored[0]) == 0xFF &&
           static_cast<unsigned char>(stored[1]) == 0xFE;
}

}  // namespace

QString decodeJet4Text(QByteArrayView stored) {
    QString text;
    if (!isCompressed(stored)) {
        appendTwoByteUnits(stored, text);
        return text;
    }
    bool oneByteSegment = true;
    qsizetype segmentStart = 2;
    // i runs one past the last byte so that the final segment, which no zero byte closes, is
    // decoded too: FF FE 41 42 gives AB at i = 4. An empty segment adds nothing but still flips
    // the width.
    for (qsizetype i = 2; i <= stored.size(); ++i) {
        if (i < stored.size() && stored[i] != '\0')
            continue;
        const QByteArrayView segment = stored.sliced(segmentStart, i - segmentStart);
        if (oneByteSegment)
            appendOneByteUnits(segment, text);
        else
            appendTwoByteUnits(segment, text);
        oneByteSegment = !oneByteSegment;
        segmentStart = i + 1;
    }
    return text;
}

}  // namespace morvalen

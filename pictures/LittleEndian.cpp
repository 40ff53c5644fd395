/*
 * Converts fixed-width numbers to and from little-endian bytes, whatever the machine's own byte
 * order. The reader's methods all go through bytes(), which alone checks the length and moves the
 * position.
 */
#include "pictures/LittleEndian.h"

#include <QtEndian>
#include <bit>

namespace morvalen {

void LittleEndianWriter::u16(quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    out_.append(raw, sizeof raw);
}

void LittleEndianWriter::i32(qint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    out_.append(raw, sizeof raw);
}

void LittleEndianWriter::f64(double value) {
    char raw[8];
    // The double's bits travel as a 64-bit integer, so that the byte order can be changed without
    // altering the value.
    qToLittleEndian(std::bit_cast<quint64>(value), raw);
    out_.append(raw, sizeof raw);
}

void LittleEndianWriter::patchI32(qsizetype position, qint32 value) {
    // The four bytes from position must have been written already.
    qToLittleEndian(value, out_.data() + position);
}

QByteArrayView LittleEndianReader::bytes(qint64 count) {
    // A failed read does not move the position: with 3 bytes left, i32() gives 0 and the 3 stay
    // unread.
    if (!ok_ || count < 0 || count > remaining()) {
        ok_ = false;
        return {};
    }
    QByteArrayView part = data_.sliced(position_, count);
    position_ += count;
    return part;
}

quint8 LittleEndianReader::u8() {
    QByteArrayView raw = bytes(1);
    return ok_ ? quint8(raw[0]) : 0;
}

qint32 LittleEndianReader::i32() {
    QByteArrayView raw = bytes(4);
    return ok_ ? qFromLittleEndian<qint32>(raw.data()) : 0;
}

double LittleEndianReader::f64() {
    QByteArrayView raw = bytes(8);
    return ok_ ? std::bit_cast<double>(qFromLittleEndian<quint64>(raw.data())) : 0.0;
}

}  // namespace morvalen

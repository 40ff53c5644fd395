#include "legacy/TableDigest.h"

#include <QtEndian>
#include <bit>
#include <cmath>

namespace {

// Reals in [-2^63, 2^63) that have no fraction are exactly representable as qint64.
constexpr double kSmallestInteger = -9223372036854775808.0;
constexpr double kBeyondLargestInteger = 9223372036854775808.0;

}  // namespace

void TableDigest::addTag(char tag, qint64 number) {
    char bytes[9] = {tag};
    qToLittleEndian(number, bytes + 1);
    hash_.addData(QByteArrayView(bytes, sizeof bytes));
}

void TableDigest::addNull() {
    addTag('n', 0);
}

void TableDigest::addInteger(qint64 value) {
    addTag('i', value);
}

void TableDigest::addReal(double value) {
    if (std::trunc(value) == value && value >= kSmallestInteger && value < kBeyondLargestInteger)
        addInteger(static_cast<qint64>(value));
    else
        addTag('r', std::bit_cast<qint64>(value));
}

void TableDigest::addText(QByteArrayView utf8) {
    addTag('t', utf8.size());
    hash_.addData(utf8);
}

void TableDigest::beginBlob(qint64 size) {
    addTag('b', size);
}

void TableDigest::addBlobPiece(QByteArrayView piece) {
    hash_.addData(piece);
}

QByteArray TableDigest::hex() const {
    return hash_.resultView().toByteArray().toHex();
}

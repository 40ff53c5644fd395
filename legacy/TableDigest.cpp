/*
 * Feeds values into one running hash as tagged records, so that the kind and extent of a value
 * count as well as its bytes. Texts and blobs announce their length in the tag before their bytes
 * follow. The constructor starts the state and hex() finalises it, so nothing may be added
 * afterwards.
 */
#include "legacy/TableDigest.h"

#include <QtEndian>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace morvalen {

namespace {

// Reals in [-2^63, 2^63) that have no fraction are exactly representable as qint64.
constexpr double kSmallestInteger = -9223372036854775808.0;
constexpr double kBeyondLargestInteger = 9223372036854775808.0;

constexpr size_t kDigestSize = crypto_generichash_BYTES;

}  // namespace

TableDigest::TableDigest() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    crypto_generichash_init(&state_, nullptr, 0, kDigestSize);
}

void TableDigest::add(QByteArrayView bytes) {
    crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<unsigned long long>(bytes.size()));
}

void TableDigest::addTag(char tag, qint64 number) {
    // One tag byte, then the number as eight little-endian bytes, whatever the machine's byte
    // order.
    char bytes[9] = {tag};
    qToLittleEndian(number, bytes + 1);
    add(QByteArrayView(bytes, sizeof bytes));
}

void TableDigest::addNull() {
    addTag('n', 0);
}

void TableDigest::addInteger(qint64 value) {
    addTag('i', value);
}

void TableDigest::addReal(double value) {
    // The range is tested before the cast, which is undefined for values outside qint64. 3.0 is
    // hashed as integer 3, 2.5 by its bit pattern; NaN and the infinities also take the second
    // branch.
    if (std::trunc(value) == value && value >= kSmallestInteger && value < kBeyondLargestInteger)
        addInteger(static_cast<qint64>(value));
    else
        addTag('r', std::bit_cast<qint64>(value));
}

void TableDigest::addText(QByteArrayView utf8) {
    addTag('t', utf8.size());
    add(utf8);
}

void TableDigest::beginBlob(qint64 size) {
    addTag('b', size);
}

void TableDigest::addBlobPiece(QByteArrayView piece) {
    add(piece);
}

QByteArray TableDigest::hex() {
    unsigned char digest[kDigestSize];
    crypto_generichash_final(&state_, digest, kDigestSize);
    return QByteArray(reinterpret_cast<const char*>(digest), kDigestSize).toHex();
}

}  // namespace morvalen

#pragma once

#include <sodium.h>
#include <QByteArray>
#include <QByteArrayView>

namespace morvalen {

// A checksum of a table's content, value after value in row order, in one canonical form, so that what
// a conversion wrote and what is read back from the archive can be compared without keeping either.
// SQLite may store a number as an integer or as a real according to the column's type: an integral
// real counts as the integer of that value.
class TableDigest {
public:
    TableDigest();

    void addNull();
    void addInteger(qint64 value);
    void addReal(double value);
    void addText(QByteArrayView utf8);
    // A blob of size bytes, whose pieces follow in order.
    void beginBlob(qint64 size);
    void addBlobPiece(QByteArrayView piece);

    // The BLAKE2b-256 of everything added, in hexadecimal; the digest is complete after it.
    QByteArray hex();

private:
    void add(QByteArrayView bytes);
    void addTag(char tag, qint64 number);

    // BLAKE2b (libsodium's generic hash) rather than SHA-256: several times faster, and conversions
    // are bound by it.
    crypto_generichash_state state_;
};

}  // namespace morvalen

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

// A checksum of a table's content, value after value in row order, in one canonical form, so that what
// a conversion wrote and what is read back from the archive can be compared without keeping either.
// SQLite may store a number as an integer or as a real according to the column's type: an integral
// real counts as the integer of that value.
class TableDigest {
public:
    void addNull();
    void addInteger(qint64 value);
    void addReal(double value);
    void addText(QByteArrayView utf8);
    // A blob of size bytes, whose pieces follow in order.
    void beginBlob(qint64 size);
    void addBlobPiece(QByteArrayView piece);

    // The SHA-256 of everything added, in hexadecimal.
    QByteArray hex() const;

private:
    void addTag(char tag, qint64 number);

    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

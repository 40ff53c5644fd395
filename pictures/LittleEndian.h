#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace morvalen {

// Appends little-endian fields to a byte array.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(QByteArray& out) : out_(out) {}

    void bytes(QByteArrayView data) { out_.append(data); }
    void u8(quint8 value) { out_.append(char(value)); }
    void u16(quint16 value);
    void i32(qint32 value);
    void f64(double value);
    void zeros(qsizetype count) { out_.append(count, '\0'); }
    // Overwrites an int32 written earlier, for lengths known only once what they count is written.
    void patchI32(qsizetype position, qint32 value);
    qsizetype position() const { return out_.size(); }

private:
    QByteArray& out_;
};

// Reads little-endian fields from a span. A read past the end yields zeros and makes ok() false for
// good, so a parser can read a group of fields and check once before using any of them.
class LittleEndianReader {
public:
    explicit LittleEndianReader(QByteArrayView data) : data_(data) {}

    quint8 u8();
    qint32 i32();
    double f64();
    // The next count bytes; an empty view and a failed reader when fewer remain or count is negative.
    QByteArrayView bytes(qint64 count);
    void skip(qint64 count) { bytes(count); }

    bool ok() const { return ok_; }
    qsizetype position() const { return position_; }
    qsizetype remaining() const { return data_.size() - position_; }

private:
    QByteArrayView data_;
    qsizetype position_ = 0;
    bool ok_ = true;
};

}  // namespace morvalen

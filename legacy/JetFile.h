#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

#include "legacy/JetError.h"

namespace morvalen {

// True when the file starts with the header of a Jet database (an Access 97 to 2003 file),
// whatever its name.
bool isJetFile(const QString& path);

// One value of a row: null, an integer, a floating-point number or a text. A long binary
// (OLE object) column holds null or the declared length of its value in bytes; the bytes
// themselves are read with JetTable::readLongBinary.
using JetValue = std::variant<std::monostate, qint64, double, QString>;

// Receives a long binary value in order, one piece of at most a few kilobytes at a time.
using JetPieceSink = std::function<void(QByteArrayView piece)>;

class JetTable;

// A Jet 4 file opened read only with mdbtools. Every failure, of mdbtools or of the file's
// structure, throws JetError.
class JetFile {
public:
    explicit JetFile(const QString& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    // The user tables, in the order in which the file's catalogue numbers them.
    QStringList tableNames() const;

    // The table of that name, matched without regard to case.
    JetTable table(const QString& name) const;

    struct Handle;

private:
    std::shared_ptr<Handle> handle_;  // shared with the tables read from it
};

// The rows of one table, in the order of its integer column `ID` (any letter case), or in
// file order when it has none. Texts are the stored UTF-16 verbatim.
class JetTable {
public:
    JetTable(JetTable&&) noexcept;
    JetTable& operator=(JetTable&&) noexcept;
    ~JetTable();

    const QStringList& columnNames() const;
    int columnIndex(const QString& name) const;  // without regard to case; -1 when absent
    // Whether the column holds long binary values, read with readLongBinary.
    bool isLongBinary(int column) const;

    // Moves to the next row (the first, on the first call); false after the last row.
    bool next();
    // Throws JetError for a column of a type that is not read (memo, date and time, money...),
    // rather than pass it off as null.
    const JetValue& value(int column) const;

    // Streams the current row's long binary value of that column to the sink; a null value
    // sends nothing. The pieces add up to the declared length, or JetError is thrown, possibly
    // after some pieces were sent: a caller then discards what it received.
    void readLongBinary(int column, const JetPieceSink& sink);

    struct State;
    explicit JetTable(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

}  // namespace morvalen

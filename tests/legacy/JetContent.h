/*
 * Turns a Jet database into plain lines of text, so that two readings can be compared with one
 * equality test. A test copies a fixture into its temporary folder, reads the copy, and compares
 * either the raw bytes or the lines built from every table, row and column.
 */
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "legacy/JetFile.h"
#include "support/Fixtures.h"

using namespace morvalen;

namespace jetcontent {

inline QString fixturePath(const QString& name) {
    return fixtureFile(u"legacy/"_qs + name);
}

// A fixture copied into the test's own folder, so that nothing a test does reaches the original.
inline QString copyFixture(const QTemporaryDir& dir, const QString& name) {
    const QString copy = dir.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy of the same name has to go first.
    QFile::remove(copy);
    QFile::copy(fixturePath(name), copy);
    // QFile::copy carries the permissions over, and a read-only fixture would give a copy that
    // tests could not rewrite.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline QString valueText(const JetValue& value) {
    if (const auto* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    // Seventeen significant digits tell any two doubles apart, so even a change in the last bit
    // shows.
    if (const auto* real = std::get_if<double>(&value))
        return QString::number(*real, 'g', 17);
    // The quotes keep the text 12 apart from the number 12, and the text NULL apart from a null.
    if (const auto* text = std::get_if<QString>(&value))
        return u'"' + *text + u'"';
    return u"NULL"_qs;
}

inline QByteArray longValueSha256(JetTable& table, int column) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    table.readLongBinary(column, [&](QByteArrayView piece) { hash.addData(piece); });
    return hash.result().toHex();
}

// Everything the reader gives for every table, one line per row, long values as SHA-256.
inline QStringList readEverything(const QString& path) {
    QStringList lines;
    JetFile file(path);
    for (const QString& name : file.tableNames()) {
        JetTable table = file.table(name);
        lines.append(name + u": "_qs + table.columnNames().join(u','));
        const int blob = table.columnIndex(u"fldfile"_qs);
        while (table.next()) {
            QStringList values;
            for (int column = 0; column < table.columnNames().size(); ++column)
                values.append(valueText(table.value(column)));
            // Tables without the blob column get no digest; the others get it as one extra field
            // at the end of the line.
            if (blob >= 0)
                values.append(QString::fromLatin1(longValueSha256(table, blob)));
            lines.append(values.join(u' '));
        }
    }
    return lines;
}

}  // namespace jetcontent

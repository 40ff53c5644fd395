#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One entry of a ZIP archive written by a test; names and link targets are written as given.
struct ZipEntry {
    enum class Kind { File, Folder, Link };

    QString name;
    QByteArray contents;  // a file's bytes, or a link's target
    Kind kind = Kind::File;
    int permissions = 0644;
};

inline ZipEntry zipFolder(const QString& name) {
    return {name, {}, ZipEntry::Kind::Folder, 0755};
}
inline ZipEntry zipLink(const QString& name, const QByteArray& target) {
    return {name, target, ZipEntry::Kind::Link, 0777};
}
// The version file of a release package.
inline ZipEntry zipVersion(const QByteArray& version) {
    return {u"morvalen.txt"_qs, version};
}

// The bytes of a ZIP archive holding entries, written with libarchive.
QByteArray makeZip(const std::vector<ZipEntry>& entries);

// The same archive as a ZIP tool on Windows writes it: made by MS-DOS, so with no Unix modes, only
// the folder attribute. Files and folders only.
QByteArray madeOnWindows(QByteArray zip);

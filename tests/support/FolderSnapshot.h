#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>
#include <string>

// Everything below a folder, byte for byte: each path relative to it, with a file's bytes, a link's
// target or "<folder>". Standard strings, so that a failed comparison prints readably.
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot snapshotOf(const QString& root) {
    FolderSnapshot snapshot;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        std::string& what = snapshot[QDir(root).relativeFilePath(entry.filePath()).toStdString()];
        if (entry.isSymLink()) {
            what = "-> " + entry.symLinkTarget().toStdString();
        } else if (entry.isDir()) {
            what = "<folder>";
        } else {
            QFile file(entry.filePath());
            what = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
        }
    }
    return snapshot;
}

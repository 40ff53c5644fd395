#pragma once

#include <QByteArray>
#include <QString>

// Unpacks a release package (the bytes of a ZIP archive) into targetFolder, which must exist.
// A package must never write outside that folder: entries with absolute names or ".." components,
// links whose target is absolute or holds "..", and entries other than files, folders and links are
// refused. Throws std::runtime_error on a refusal or any other failure; entries before the failing one
// may already be written.
void extractPackage(const QByteArray& zip, const QString& targetFolder);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace morvalen {

// Picture files the operator loads and saves.
namespace PictureFile {

// The bytes of a picture file; nothing when it cannot be read or is larger than a blob keeps.
std::optional<QByteArray> readBytes(const QString& path);

// The picture of a file, turned upright by its orientation (see PictureDecoder). Nothing when the
// file is missing or unreadable, or when its picture is larger than the archive takes.
std::optional<QImage> load(const QString& path);

// The readable formats, HEIF among them, as an open-dialog filter: one entry for all of them.
QString openDialogFilter();
// The writable formats, as a save-dialog filter ("JPEG (*.jpg *.jpeg);;PNG (*.png);;...").
QString saveDialogFilter();
// The writable format that a path's extension names ("jpeg", "png", ...), or empty for none.
QByteArray formatForPath(const QString& path);
// The format a save to this path uses: the extension's, else the previous save's, else JPEG.
QByteArray chooseSaveFormat(const QString& path, const QByteArray& previousFormat);

// Writes the picture in the given format (JPEG at jpegQuality) to a temporary file that then replaces
// the target, so a failed save leaves whatever file was there before whole. False on failure.
bool save(const QImage& picture, const QString& path, const QByteArray& format, int jpegQuality);

}  // namespace PictureFile

}  // namespace morvalen

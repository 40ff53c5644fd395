#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QStringList>
#include <optional>

namespace morvalen {

// HEIF files (HEIC from phones, and AVIF where the installed libheif decodes it) through libheif.
namespace HeifDecoder {

// Whether the bytes are a HEIF file that libheif can read, by their content.
bool isHeif(QByteArrayView file);

// The primary picture, turned upright by the file's own transformations, with the colour space the
// file describes (an ICC profile or a colour description) and not yet converted. Nothing when it does
// not decode, or when it is larger than the archive takes.
std::optional<QImage> decode(QByteArrayView file);

// The extensions of the HEIF files that the installed libheif decodes.
QStringList readableExtensions();

// The usual extension of a HEIF file by its brand: "heic", "avif" or "heif".
QString extensionOf(QByteArrayView file);

}  // namespace HeifDecoder

}  // namespace morvalen

#pragma once

#include <QByteArrayView>

namespace morvalen {

// Grids and overlays in a HEIF file are canvases that libheif allocates at the size their own
// descriptor declares, whatever the 'ispe' size that the file shows to a reader. A crafted file
// declares a small picture and a canvas of gigabytes; these checks read the descriptors from the
// file's boxes so that such a file is refused before libheif decodes it.
namespace HeifCanvases {

// Whether every grid and overlay in the file declares the size its 'ispe' gives (or that size
// turned), within the picture limits, with no more tiles than pixels, and is built of coded pictures
// rather than of other grids, overlays or identities. False too when the item boxes do not parse.
bool areSafe(QByteArrayView file);

}  // namespace HeifCanvases

}  // namespace morvalen

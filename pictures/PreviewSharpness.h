#pragma once

#include <QSize>

namespace morvalen {

// Whether a picture's preview, drawn over the picture's geometry, shows it sharply enough at a zoom (in
// percent) on a screen of the given density. A preview may be drawn somewhat enlarged on the screen
// before the full picture is worth its decode: a 1280-pixel preview fitted into the list's box on a
// screen of twice the usual density is, barely. A preview never stands for a picture no larger than it.
namespace PreviewSharpness {

constexpr double kMostEnlargement = 1.25;

bool isSharpEnough(QSize preview, QSize picture, double zoom, double devicePixelRatio);

}  // namespace PreviewSharpness

}  // namespace morvalen

#pragma once

namespace morvalen {

// Where the gallery's buttons lie: in one row around the middle of the window, each this far from
// the middle (the window's width halved, a half rounded to the even neighbour).
namespace GalleryLayout {

inline constexpr int kButtonWidth = 41;
inline constexpr int kButtonHeight = 37;

// Offsets of the left edges from the middle, from left to right: back, first, previous, start and
// stop (one place), next, last.
inline constexpr int kBackOffset = -144;
inline constexpr int kFirstOffset = -96;
inline constexpr int kPreviousOffset = -48;
inline constexpr int kStartStopOffset = 0;
inline constexpr int kNextOffset = 48;
inline constexpr int kLastOffset = 96;

int middle(int windowWidth);

}  // namespace GalleryLayout

}  // namespace morvalen

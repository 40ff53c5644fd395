/*
 * Finds the window's middle, from which the gallery's buttons are placed.
 */
#include "pictures/GalleryLayout.h"

namespace morvalen {

namespace GalleryLayout {

int middle(int windowWidth) {
    const int half = windowWidth / 2;
    const bool exactlyBetween = windowWidth % 2 != 0;
    // Width 1023 halves to 511.5 and gives 512; width 1025 halves to 512.5 and also gives 512.
    return exactlyBetween && half % 2 != 0 ? half + 1 : half;
}

}  // namespace GalleryLayout

}  // namespace morvalen

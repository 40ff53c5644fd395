#pragma once

#include <QPixmap>

namespace morvalen {

// The maker's logo, drawn on a transparent square of the given side: two stacked photographs, the
// front one showing hills under the sun.
QPixmap makerLogo(int side);

}  // namespace morvalen

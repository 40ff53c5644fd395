#pragma once

#include <QSize>
#include <QtGlobal>

namespace morvalen {

// The largest picture the archive takes: no side beyond JPEG's own limit and no picture that takes
// more than 1 GiB at 8 bytes a pixel. Every reader keeps these limits, so whatever is filed reads back.
namespace PictureLimits {

constexpr int kMaxSide = 65535;
constexpr qint64 kMaxPixels = (qint64(1) << 30) / 8;

inline bool canShow(QSize size) {
    return size.width() >= 1 && size.height() >= 1 && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

}  // namespace PictureLimits

}  // namespace morvalen

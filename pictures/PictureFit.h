#pragma once

#include <QSize>
#include <optional>

namespace morvalen {

// The zoom rule of the picture views, in percent. Each fit makes one side of the picture fill the
// view; when the other side then extends past the view, its scroll bar takes scrollBarExtent pixels
// off the room, so that the fitted side still shows whole. Pictures narrower or lower than 2 pixels
// are left as they are (no zoom is returned).
namespace PictureFit {

std::optional<double> zoomToFitWidth(QSize picture, QSize view, int scrollBarExtent);
std::optional<double> zoomToFitHeight(QSize picture, QSize view, int scrollBarExtent);

}  // namespace PictureFit

}  // namespace morvalen

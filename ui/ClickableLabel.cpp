/*
 * Emits clicked() only if the pointer is still inside at the release, so dragging off the label
 * abandons the click.
 */
#include "ui/ClickableLabel.h"

#include <QMouseEvent>

namespace morvalen {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace morvalen

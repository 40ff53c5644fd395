#pragma once

#include <QKeyEvent>

namespace morvalen {

// Whether an event is a press of Enter (on the main keyboard or the keypad), the key that moves on to
// the next field or carries out a window's main action.
inline bool isEnterPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace morvalen

/*
 * Turns Enter on a push or tool button into click() and returns true, so the button itself does
 * not see that key press.
 */
#include "ui/EnterPressesButton.h"

#include <QPushButton>
#include <QToolButton>

#include "ui/EnterKey.h"

namespace morvalen {

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    const bool onButton = qobject_cast<QPushButton*>(watched) || qobject_cast<QToolButton*>(watched);
    if (!onButton || !isEnterPress(event))
        return QObject::eventFilter(watched, event);
    static_cast<QAbstractButton*>(watched)->click();
    return true;
}

}  // namespace morvalen

#pragma once

#include <QObject>

namespace morvalen {

// Enter on a focused push button or picture button presses it, as Space does, in every window of the
// program; installed once on the application. Qt itself presses only a dialog's default button on
// Enter, and the program's windows have no default buttons, so that Enter in a field keeps the
// field's own rule.
class EnterPressesButton : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace morvalen

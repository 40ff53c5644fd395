#pragma once

#include <functional>

class QWidget;

namespace morvalen {

// Runs `entered` (through the error guard) each time `field` is entered: given the focus by the mouse,
// Tab, Enter, or the opening of its window. The focus that comes back to the field when its window is
// active again (another window or a message closed, the operator came back from another program) or a
// menu closed does not enter it.
void whenEntered(QWidget* field, std::function<void()> entered);

}  // namespace morvalen

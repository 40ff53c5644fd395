#pragma once

namespace morvalen {

// Waits the given time while the windows stay painted; the operator's input waits until it is over.
void waitKeepingWindowsPainted(int milliseconds);

}  // namespace morvalen

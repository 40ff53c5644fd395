#pragma once

#include <QString>

namespace morvalen {

// Starts the hand-over script as a process of its own that outlives the program, with no visible
// window; false when it could not be started.
bool startUpdateScript(const QString& scriptPath);

}  // namespace morvalen

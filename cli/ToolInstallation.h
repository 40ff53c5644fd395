#pragma once

#include "session/Installation.h"
#include "session/SystemSettings.h"

namespace morvalen {

// The installation this tool belongs to, decided once from the tool's own folder as the program
// decides it, so that both read the same settings and name the same data folder.
const Installation& toolInstallation();

// The installation's settings. Throws SettingsRefused.
SystemSettings toolSettings();

}  // namespace morvalen

#pragma once

#include <QString>

// This workstation as the archive's records name it (who binned a record, who backed the archive up):
// the operating system's user and the computer.
QString workstationName();

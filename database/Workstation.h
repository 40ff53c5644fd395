#pragma once

#include <QString>

namespace morvalen {

// This workstation as the archive's records name it (who binned a record, who backed the archive up, who
// wrote a line of the activity log), as "user@computer": the operating system's user ($USER, else the
// user the process runs as, else "?") and the computer.
QString workstationName();

}  // namespace morvalen

#pragma once

#include <QString>

// Who works where: the operating-system user and the computer's name, as "user@host".
QString workstationName();

#pragma once

#include <QString>

#include "database/UnitDM.h"
#include "session/SystemSettings.h"

using namespace morvalen;

// A workstation's data module, logged in to an archive file or a server archive on a connection of its own.
struct OpenedArchive {
    explicit OpenedArchive(const QString& archive) { dm.OpenDataBase({1, archive}, QString()); }

    TDM dm{SystemSettings().databasePassword};
};

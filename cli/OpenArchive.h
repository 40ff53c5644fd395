#pragma once

#include <QString>

#include "cli/ToolInstallation.h"
#include "database/UnitDM.h"

namespace morvalen {

// The data module connected to an archive of ours, with the database password of the installation's
// settings; throws ConnectionFailed.
struct OpenArchive {
    explicit OpenArchive(const QString& path) { dm.OpenDataBase({1, path}, QString()); }

    TDM dm{toolSettings().databasePassword};
};

}  // namespace morvalen

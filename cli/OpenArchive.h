#pragma once

#include <QString>

#include "cli/ToolInstallation.h"
#include "session/InputLanguage.h"
#include "session/UnitDM.h"

// The tool types nothing, so it has no keyboard layout to switch.
class NoInputLanguage final : public InputLanguage {
public:
    void activate(const QString&) override {}
};

// The data module connected to an archive of ours, with the database password of the installation's
// settings; throws ConnectionFailed.
struct OpenArchive {
    explicit OpenArchive(const QString& path) { dm.OpenDataBase({1, path}, QString()); }

    NoInputLanguage language;
    TDM dm{toolSettings().databasePassword, language};
};

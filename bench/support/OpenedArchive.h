#pragma once

#include <QString>

#include "bench/support/EditorOperator.h"
#include "session/SystemSettings.h"
#include "session/UnitDM.h"

// A workstation's data module, logged in to an archive file or a server archive on a connection of its own.
struct OpenedArchive {
    explicit OpenedArchive(const QString& archive) { dm.OpenDataBase({1, archive}, QString()); }

    NoInputLanguage language;
    TDM dm{SystemSettings().databasePassword, language};
};

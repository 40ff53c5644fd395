#pragma once

#include <QCoreApplication>
#include <QString>

#include "session/InputLanguage.h"
#include "session/SystemSettings.h"
#include "session/UnitDM.h"

// The tool types nothing, so it has no keyboard layout to switch.
class NoInputLanguage final : public InputLanguage {
public:
    void activate(const QString&) override {}
};

// The data module connected to an archive of ours, with the database password of the settings beside
// the program; throws ConnectionFailed.
struct OpenArchive {
    explicit OpenArchive(const QString& path) { dm.OpenDataBase({1, path}, QString()); }

    NoInputLanguage language;
    TDM dm{SystemSettings::load(QCoreApplication::applicationDirPath() + QLatin1Char('/')).databasePassword,
           language};
};

#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "legacy/LegacyConversion.h"
#include "seams/ProgressDisplay.h"
#include "support/Cli.h"

using namespace morvalen;

// Puts the built tool into a program folder, where the program looks for it.
inline void installTool(const QString& programFolder) {
    QFile::link(builtTool(), programFolder + QStringLiteral("morvalen-cli"));
}

// Runs a conversion's work where the logic tests have no window, and keeps every bar position.
class RecordingProgressWindow : public ProgressWindow, public ProgressDisplay {
public:
    void showWhile(const std::function<void(ProgressDisplay& progress)>& work) override {
        ++shown;
        work(*this);
    }
    void setRange(qint64, qint64 high) override { maximum = high; }
    void setPosition(qint64 at) override { positions.push_back(at); }

    int shown = 0;
    qint64 maximum = 0;
    std::vector<qint64> positions;
};

#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "legacy/LegacyConversion.h"
#include "ui/Progress.h"

// The administrator's tool as built; the program runs it to read legacy archives.
inline QString builtTool() {
    return QStringLiteral(MORVALEN_PROGRAM_DIR "/morvalen-cli");
}

// Puts the built tool into a program folder, where the program looks for it.
inline void installTool(const QString& programFolder) {
    QFile::link(builtTool(), programFolder + QStringLiteral("morvalen-cli"));
}

// Runs a conversion's work where the logic tests have no window, and keeps every bar position.
class RecordingProgressWindow : public ProgressWindow, public Progress {
public:
    void showWhile(const std::function<void(Progress& progress)>& work) override {
        ++shown;
        work(*this);
    }
    void setRange(qint64, qint64 high) override { maximum = high; }
    void setPosition(qint64 at) override { positions.push_back(at); }

    int shown = 0;
    qint64 maximum = 0;
    std::vector<qint64> positions;
};

#pragma once

#include <QString>
#include <optional>

// Settings of the system, read from "morvalen.ini" beside the program. Every value has a built-in
// default, so a missing file or a missing key means the default; nothing is hard-wired elsewhere.
struct SystemSettings {
    // The password that every archive of the installation is protected with (20 printable ASCII characters).
    QString databasePassword = QStringLiteral("Qw7#kLm9!pZx2$Rt5^Yb");
    // The offset of the legacy password scrambler, when the settings file names one.
    std::optional<int> namedScrambleOffset;

    // The offset that archives of existing installations were written with.
    static constexpr int defaultScrambleOffset = 21;
    int scrambleOffset() const { return namedScrambleOffset.value_or(defaultScrambleOffset); }

    static QString fileName() { return QStringLiteral("morvalen.ini"); }
    static SystemSettings load(const QString& programFolder);
};

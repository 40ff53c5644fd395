#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The administrator's tool as built.
inline QString builtTool() {
    return QStringLiteral(MORVALEN_PROGRAM_DIR "/morvalen-cli");
}

// What one run of the tool did.
struct CliRun {
    int status;  // -1 when it crashed
    QString output;
    QString errors;
};

inline CliRun cli(const QStringList& args) {
    QProcess process;
    process.start(builtTool(), args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

/*
 * Runs a script file through the platform's command interpreter, detached, with the script's own
 * folder as working directory.
 */
#include "update/ScriptLauncher.h"

#include <QFileInfo>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#include <QDir>
#endif

namespace morvalen {

bool startUpdateScript(const QString& scriptPath) {
    QProcess process;
#ifdef Q_OS_WIN
    process.setProgram(u"cmd.exe"_qs);
    process.setArguments({u"/c"_qs, QDir::toNativeSeparators(scriptPath)});
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        // Windows heeds wShowWindow only when this flag is set; without it SW_HIDE would have no
        // effect on the console window.
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_HIDE;
    });
#else
    process.setProgram(u"/bin/sh"_qs);
    process.setArguments({scriptPath});
#endif
    process.setWorkingDirectory(QFileInfo(scriptPath).absolutePath());
    return process.startDetached();
}

}  // namespace morvalen

#pragma once

#include <QByteArray>
#include <QString>

namespace morvalen {

// The hand-over script, written into the program folder and started detached once the new release is
// unpacked into its "Update" folder. It ends the running program and copies the unpacked files over the
// program folder (subfolders included). When the copy succeeded it removes the failure file of an
// earlier attempt and "Update", and deletes itself. When the copy failed it writes the failure file,
// keeps "Update" and itself, so that the copy can be run again once its cause is mended, and exits
// with status 1.

// The failure file's name in the program folder: the copy's error messages on Linux, a line saying
// that the copy failed on Windows.
QString updateFailureFileName();

// "update.bat": command lines ended by CR LF, in the system's ANSI code page. Each "%" of the folder is
// doubled, since the command interpreter would read it as the start of a variable.
QByteArray windowsUpdateScript(const QString& programFolder);

// "update.sh" for a POSIX shell. Every path is one single-quoted word, so that blanks, quotes, "$" or
// backticks in the folder's name change nothing but the path. The program is ended by its executable
// file (the same file, not the same name), so other installations keep running.
QByteArray linuxUpdateScript(const QString& programFolder);

// The script's file name and text on the platform the program runs on.
QString updateScriptFileName();
QByteArray updateScriptText(const QString& programFolder);

}  // namespace morvalen

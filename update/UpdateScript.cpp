#include "update/UpdateScript.h"

namespace morvalen {

namespace {

// The folder with native Windows separators and one trailing separator.
QString windowsFolder(const QString& programFolder) {
    QString folder = programFolder;
    folder.replace(u'/', u'\\');
    if (!folder.endsWith(u'\\'))
        folder += u'\\';
    return folder;
}

QString posixFolder(const QString& programFolder) {
    QString folder = programFolder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder == u"/" ? QString() : folder;
}

// One shell word: inside single quotes nothing is special but the quote itself.
QString shellQuoted(const QString& text) {
    QString inner = text;
    inner.replace(u"'"_qs, u"'\\''"_qs);
    return u'\'' + inner + u'\'';
}

}  // namespace

QByteArray windowsUpdateScript(const QString& programFolder) {
    const QString folder = windowsFolder(programFolder).replace(u"%"_qs, u"%%"_qs);
    const QString failureFile = u'"' + folder + updateFailureFileName() + u'"';
    const QString lines[] = {
        u"TaskKill /f /im Morvalen.exe"_qs,
        u"XCopy \""_qs + folder + u"Update\\*.*\" \""_qs + folder +
            u"*.*\" /s/e/y || (echo XCopy failed>"_qs + failureFile + u" & exit /b 1)"_qs,
        u"Del /q "_qs + failureFile,
        u"RMDIR /s/q \""_qs + folder + u"Update\""_qs,
        u"Del /q \""_qs + folder + u"Update.bat\""_qs,
    };
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_qs;
    return text.toLocal8Bit();
}

QByteArray linuxUpdateScript(const QString& programFolder) {
    const QString folder = posixFolder(programFolder);
    // The braces make the shell read the whole script before it runs any of it, so that a copied file
    // cannot change the commands still to come.
    const QString text =
        uR"sh(#!/bin/sh
{
for process in /proc/[0-9]*; do
    [ "$process/exe" -ef %1 ] && kill -KILL "${process#/proc/}"
done 2>/dev/null
if ! errors=$(cp -Rf -- %2 %3 2>&1); then
    printf '%s\n' "$errors" >%4
    exit 1
fi
rm -f -- %4
rm -rf -- %5
rm -f -- %6
exit
}
)sh"_qs;
    return text
        .arg(shellQuoted(folder + u"/morvalen"_qs), shellQuoted(folder + u"/Update/."_qs),
             shellQuoted(folder + u'/'), shellQuoted(folder + u'/' + updateFailureFileName()),
             shellQuoted(folder + u"/Update"_qs), shellQuoted(folder + u"/update.sh"_qs))
        .toUtf8();
}

QString updateFailureFileName() {
    return u"update-failed.txt"_qs;
}

QString updateScriptFileName() {
#ifdef Q_OS_WIN
    return u"update.bat"_qs;
#else
    return u"update.sh"_qs;
#endif
}

QByteArray updateScriptText(const QString& programFolder) {
#ifdef Q_OS_WIN
    return windowsUpdateScript(programFolder);
#else
    return linuxUpdateScript(programFolder);
#endif
}

}  // namespace morvalen

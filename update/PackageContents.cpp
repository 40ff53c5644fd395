/*
 * Judges the names of package entries as plain text, without looking at the disk. Each check
 * splits a name into its folder parts first; the check for installation data also brings the parts
 * to the form Windows compares.
 */
#include "update/PackageContents.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace morvalen {

namespace {

QStringList partsOf(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators, Qt::SkipEmptyParts);
}

// The part as Windows finds it on disk: "DATABASE." is the folder "DataBase" there, and "." is nothing.
QString asWindowsReadsIt(QString part) {
    while (part.endsWith(u'.') || part.endsWith(u' '))
        part.chop(1);
    return part.toLower();
}

// "./DataBase./Old.MDB" gives "database" and "old.mdb". A ".." vanishes here too, so staysInside
// must have accepted the name first.
QStringList windowsPartsOf(const QString& name) {
    QStringList parts;
    for (const QString& part : partsOf(name)) {
        if (const QString read = asWindowsReadsIt(part); !read.isEmpty())
            parts << read;
    }
    return parts;
}

}  // namespace

bool staysInside(const QString& name) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QStringList parts = partsOf(name);
    // Tested on the whole name, because partsOf drops the empty part before a leading separator.
    const bool absolute = name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(drive);
    return !absolute && !parts.isEmpty() && !parts.contains(QStringLiteral(".."));
}

bool isInstallationData(const QString& name) {
    static const QStringList installationNames = {
        u"database"_qs, u"backup"_qs,    u"morvalen.ini"_qs, u"quenbrook.txt"_qs,
        u"update"_qs,   u"update.sh"_qs, u"update.bat"_qs,
    };
    // Only the first part is held against the list, so "docs/update/a.txt" passes, while ".mdb"
    // counts at any depth.
    const QStringList parts = windowsPartsOf(name);
    return (!parts.isEmpty() && installationNames.contains(parts.first())) ||
           std::any_of(parts.begin(), parts.end(),
                       [](const QString& part) { return part.endsWith(u".mdb"_qs); });
}

bool isProgramExecutable(const QString& name) {
    QStringList parts = partsOf(name);
    // "./morvalen" therefore matches, but "bin/morvalen" and "Morvalen" do not.
    parts.removeAll(u"."_qs);
    return parts == QStringList{u"morvalen"_qs} || parts == QStringList{u"morvalen-cli"_qs};
}

}  // namespace morvalen

/*
 * Builds a program folder on disk with archives made under the default password, and reads and
 * writes whole files for tests.
 */
#include "support/TempArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "database/ArchiveFile.h"

using namespace morvalen;

TempProgramFolder::TempProgramFolder() {
    QDir().mkpath(Path_DB());
    createArchive(localArchive(), databasePassword());
    // QSettings keeps this path for the whole process, and objects constructed earlier do not
    // follow it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       path() + QStringLiteral("user-settings"));
}

QString TempProgramFolder::makeArchive(const QString& relativePath) const {
    const QString archive = path() + relativePath;
    QDir().mkpath(QFileInfo(archive).absolutePath());
    createArchive(archive, databasePassword());
    return archive;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

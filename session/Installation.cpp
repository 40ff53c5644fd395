/*
 * Chooses the folders of a run: all in the program folder when it passes the write tests,
 * otherwise the user's data folder with separate settings. prepareDataFolder works on that choice
 * and acts only when the data and program folders differ.
 */
#include "session/Installation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "database/ArchiveFile.h"

namespace morvalen {

namespace {

constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Packages install under "/usr"; root would be allowed to write there all the same.
bool isSystemFolder(const QString& folder) {
    // The path is cleaned first, so "/opt/../usr/lib" is caught, and the prefix's final separator
    // keeps "/usrdata" out.
    return QDir::cleanPath(folder).startsWith(QStringLiteral("/usr/"));
}

bool keepsUserData(const QString& folder) {
    const QFileInfo info(folder);
    // For root isWritable holds whatever the permission bits say, so the bits are tested as well.
    return info.isWritable() && (info.permissions() & anyWrite) && !isSystemFolder(folder);
}

QString usersDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/morvalen/");
}

}  // namespace

Installation folderInstallation(const QString& programFolder) {
    return {programFolder, programFolder, programFolder};
}

Installation findInstallation(const QString& programFolder, const QString& systemSettingsFolder) {
    if (keepsUserData(programFolder))
        return folderInstallation(programFolder);
    return {programFolder, usersDataFolder(), systemSettingsFolder};
}

void prepareDataFolder(const Installation& installation, const QString& databasePassword) {
    if (!installation.isPackage())
        return;
    const QString archive = installation.dataFolder + QStringLiteral("DataBase/database.mdb");
    QDir().mkpath(installation.dataFolder + QStringLiteral("DataBase"));
    // An existing archive is left alone, so later starts keep its data.
    if (!QFileInfo::exists(archive))
        createArchive(archive, databasePassword);
}

}  // namespace morvalen

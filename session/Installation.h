#pragma once

#include <QString>

namespace morvalen {

// Where an installed package's system settings live.
inline const QString installedSettingsFolder = QStringLiteral("/etc/morvalen/");

// Where a run finds its files, decided once at start. A folder installation (a build folder, a copied
// folder) keeps everything in its program folder. An installed package cannot write there, so the
// archive, the backups, the error-display marker and the update's downloads live in the user's data
// folder, and the settings come from the system's settings folder. Each folder ends with a separator.
struct Installation {
    QString programFolder;   // the executable's folder
    QString dataFolder;      // holds "DataBase/", "BackUp/", "quenbrook.txt" and "Update/"
    QString settingsFolder;  // holds "morvalen.ini"

    bool isPackage() const { return dataFolder != programFolder; }
};

// Everything in the program folder.
Installation folderInstallation(const QString& programFolder);

// The program folder when this user keeps data in it, else the user's data folder
// ($XDG_DATA_HOME/morvalen) with the settings of systemSettingsFolder. A folder under "/usr" is never
// the user's, nor is one that grants nobody the right to write, though root may write in both.
Installation findInstallation(const QString& programFolder,
                              const QString& systemSettingsFolder = installedSettingsFolder);

// At an installed package's first start: creates the data folder and an empty archive in it
// ("DataBase/database.mdb"). A folder installation is left as it is. Throws DatabaseError when the
// archive cannot be made.
void prepareDataFolder(const Installation& installation, const QString& databasePassword);

}  // namespace morvalen

#pragma once

#include <QString>
#include <QTemporaryDir>

#include "session/SystemSettings.h"

using namespace morvalen;

// A temporary program folder ("<dir>/") with an empty archive at DataBase/database.mdb, made with the
// default settings, and the per-user memory of the login pointed at the same folder.
class TempProgramFolder {
public:
    TempProgramFolder();

    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString Path_DB() const { return path() + QStringLiteral("DataBase/"); }
    QString localArchive() const { return Path_DB() + QStringLiteral("database.mdb"); }
    // A new empty archive at a path inside the folder.
    QString makeArchive(const QString& relativePath) const;

    static QString databasePassword() { return SystemSettings().databasePassword; }

private:
    QTemporaryDir dir_;
};

QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

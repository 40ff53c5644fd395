#pragma once

#include <QString>
#include <QTemporaryDir>

// The program folder of one benchmark run, in a temporary folder that goes with it: the user's settings
// are kept inside it, and its DataBase/ folder is there, empty.
class BenchFolder {
public:
    BenchFolder();

    // The folder, ending in '/'.
    const QString& path() const { return path_; }
    // Where the program looks for its local archive.
    QString archive() const { return path_ + QStringLiteral("DataBase/database.mdb"); }

private:
    QTemporaryDir dir_;
    QString path_;
};

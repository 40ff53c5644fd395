/*
 * Points Qt's native user settings into the temporary folder; QSettings objects created earlier
 * keep their old location.
 */
#include "bench/support/BenchFolder.h"

#include <QDir>
#include <QSettings>

BenchFolder::BenchFolder() : path_(dir_.path() + QLatin1Char('/')) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       path_ + QStringLiteral("user-settings"));
    QDir().mkpath(path_ + QStringLiteral("DataBase"));
}

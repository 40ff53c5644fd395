#pragma once

#include <QString>

// The two engines an archive lives in: an SQLite file of its own, or a PostgreSQL database on a server
// that several workstations share.
enum class Engine { Sqlite, Server };

// Whether an archive's name is a server archive's: a PostgreSQL connection URI, as libpq reads it
// ("postgresql://[role@]host[:port]/database" or "postgresql:///database?host=/socket/folder").
inline bool isServerArchiveName(const QString& name) {
    return name.startsWith(QLatin1String("postgresql://")) || name.startsWith(QLatin1String("postgres://"));
}

// Whether a server URI holds a password, as a user name's password or a "password" parameter.
bool carriesPassword(const QString& name);

// The archive's name as messages show it: a server URI without any password it carries.
QString shownArchiveName(const QString& name);

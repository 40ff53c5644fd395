#pragma once

#include <QString>

namespace morvalen {

// The two engines an archive lives in: an SQLite file of its own, or a PostgreSQL database on a server
// that several workstations share.
enum class Engine { Sqlite, Server };

// Whether an archive's name is a server archive's: a PostgreSQL connection URI, as libpq reads it
// ("postgresql://[role@]host[:port]/database" or "postgresql:///database?host=/socket/folder").
inline bool isServerArchiveName(const QString& name) {
    return name.startsWith(QLatin1String("postgresql://")) || name.startsWith(QLatin1String("postgres://"));
}

// Whether a server URI holds a password, as a user name's password or a "password" parameter, or may
// hold one in a form that libpq reads otherwise.
bool carriesPassword(const QString& name);

// The archive's name as messages show it: a server URI without any password it carries. Of a URI that
// carries one in a form that libpq reads otherwise, only what follows its user part.
QString shownArchiveName(const QString& name);

// libpq's reason for refusing the URI, or, when libpq reads a password that the URI carries otherwise
// than as written, a reason of our own: libpq's words could quote a piece of the password then.
QString shownServerError(const QString& uri, const QString& why);

// The text with every server URI in it shown as shownArchiveName shows it: for messages that may quote a
// URI, such as the server's own.
QString withPasswordsHidden(const QString& text);

}  // namespace morvalen

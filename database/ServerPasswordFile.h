#pragma once

#include <QString>

namespace morvalen {

// The password file that libpq reads a role's password from: the one PGPASSFILE names, else
// ~/.pgpass. libpq ignores it unless only its owner may read it.
QString serverPasswordFile();

// Whether the server named by the URI asks for a password that libpq cannot find.
bool serverAsksForPassword(const QString& uri);

// Connects to the server named by the URI with the password given, in place of any in the password
// file, so that a password is known to open it before it is stored. Throws DatabaseError with the
// server's reason when the connection is refused, or when the password is empty.
void checkServerPassword(const QString& uri, const QString& password);

// Stores the password of the URI's role on its server and database in the password file, readable by
// its owner only, replacing the line that stood for them before. The new line comes before any line
// whose wildcards libpq would take for the same connection; every other line keeps its bytes. Writers
// that store at the same time take turns, and the file is replaced whole. A password file that is a
// link is refused. Throws DatabaseError.
void storeServerPassword(const QString& uri, const QString& password);

}  // namespace morvalen

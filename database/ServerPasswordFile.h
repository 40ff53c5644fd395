#pragma once

#include <QString>

// The password file that libpq reads a role's password from: the one PGPASSFILE names, else
// ~/.pgpass. libpq ignores it unless only its owner may read it.
QString serverPasswordFile();

// Whether the server named by the URI asks for a password that libpq cannot find.
bool serverAsksForPassword(const QString& uri);

// Stores the password of the URI's role on its server and database in the password file, readable by
// its owner only, replacing the line that stood for them before. Throws DatabaseError.
void storeServerPassword(const QString& uri, const QString& password);

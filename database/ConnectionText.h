#pragma once

#include <QString>

namespace morvalen {

// The connection text of an archive, in the OLE DB "Key=Value;..." syntax that existing installations
// use. A value holding a semicolon, a quote or edge blanks is quoted, so it stays whole.
QString buildConnectionText(const QString& databasePath, const QString& databasePassword);

struct ConnectionTarget {
    QString dataSource;
    QString databasePassword;
};

// Reads back the file and the database password; throws std::invalid_argument on malformed text.
ConnectionTarget parseConnectionText(const QString& text);

}  // namespace morvalen

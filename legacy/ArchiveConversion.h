#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "legacy/ConversionSummary.h"

namespace morvalen {

// Why a conversion did not happen, in words an administrator can act on (the table, row and column).
class ConversionFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit ConversionFailed(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Progress of a conversion or of its verification: bytes of blobs done, of about total.
using ConversionProgress = std::function<void(qint64 done, qint64 total)>;

// Whether the typed login password opens the legacy archive, whose `account` table holds the scrambled
// password in its first row (no row: the empty password). Throws JetError when it cannot be read.
bool legacyLoginAccepted(const QString& legacyPath, const QString& typed, std::optional<int> scrambleOffset);

// What the new archive is given besides the legacy tables.
struct NewArchiveSettings {
    QString databasePassword;   // the installation's, as createArchive takes it
    QString loginPasswordHash;  // replaces the scrambled password of the first `account` row
};

// Writes a new archive at newPath holding every table of the legacy archive: ids, texts (as UTF-8, not
// trimmed), numbers and long binary values exactly as they are, rows in key order; yearly tables in
// their own form. Blobs are streamed, never whole in memory. Returns what each table received.
// Throws ConversionFailed, JetError or DatabaseError. A failure removes the new archive once this call
// has made it, and never a file that was at newPath before.
ConversionSummary convertLegacyArchive(const QString& legacyPath, const QString& newPath,
                                       const NewArchiveSettings& settings, const ConversionProgress& report);

// Removes a new archive that this run made and could not finish, with the files that SQLite keeps beside it.
void removeConvertedArchive(const QString& path);

}  // namespace morvalen

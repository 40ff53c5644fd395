#pragma once

#include <QString>

#include "legacy/ArchiveConversion.h"

namespace morvalen {

// Reads a converted archive back and compares every table the conversion wrote with what it wrote: the
// row count and the digest of every value, blobs read back in pieces. Throws ConversionFailed at the
// first table that differs, DatabaseError when the archive cannot be read.
void verifyConvertedArchive(const QString& path, const ConversionSummary& written,
                            const ConversionProgress& report);

}  // namespace morvalen

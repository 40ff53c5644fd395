#pragma once

#include <QByteArray>
#include <QString>

namespace morvalen {

// Release packages are the bytes of a ZIP archive. A package is refused as a whole when any entry
// would leave the target folder (an absolute name, a ".." component, a link whose target is absolute
// or holds ".."), is neither a file, a folder nor a link, or is installation data (PackageContents.h),
// and when it has no version file naming a release. Refusals and every other failure throw
// std::runtime_error.

// Reads the whole package without writing anything; returns the release's version text from its
// version file.
QString checkPackage(const QByteArray& zip);

// Unpacks the package into targetFolder, which must exist. A refused package writes nothing; a
// failure while writing may leave the entries before it. The program's executables are made
// executable whatever mode the package gives them.
void extractPackage(const QByteArray& zip, const QString& targetFolder);

}  // namespace morvalen

#pragma once

#include <QString>
#include <QtGlobal>

namespace morvalen {

// The size of a file in bytes; -1 when it cannot be read (empty path, missing file, a folder).
qint64 FileSize(const QString& path);

}  // namespace morvalen

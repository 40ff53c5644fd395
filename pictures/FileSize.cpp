/*
 * Answers -1 for whatever is not an existing file, so an empty file's 0 stays distinct.
 */
#include "pictures/FileSize.h"

#include <QFileInfo>

namespace morvalen {

qint64 FileSize(const QString& path) {
    if (path.isEmpty())
        return -1;
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile())
        return -1;
    return file.size();
}

}  // namespace morvalen

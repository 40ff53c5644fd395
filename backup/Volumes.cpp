#include "backup/Volumes.h"

#include <QDir>
#include <QStorageInfo>

QList<Volume> SystemVolumes::list() const {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        const QString label = storage.name();
        const QString root = QDir::toNativeSeparators(storage.rootPath());
        volumes.append({label.isEmpty() ? root : root + " [" + label + "]", storage.rootPath()});
    }
    return volumes;
}

qint64 SystemVolumes::freeBytes(const QString& root) const {
    const QStorageInfo storage(root);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

int volumeHolding(const QList<Volume>& volumes, const QString& path) {
    const QString cleanPath = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < volumes.size(); ++i) {
        const QString root = QDir::cleanPath(volumes[i].root);
        const bool holds = cleanPath == root || cleanPath.startsWith(root.endsWith('/') ? root : root + '/');
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

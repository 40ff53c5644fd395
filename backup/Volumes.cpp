/*
 * Lists the mounted volumes with what a backup needs to know of them, and picks among them.
 * SystemVolumes reads the machine's state through QStorageInfo and sysfs; the free functions below
 * work only on the list they are given. The indexes they return refer to that same list, so filter
 * it first and index the filtered one.
 */
#include "backup/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace morvalen {

namespace {

bool flagIsSet(const QString& path) {
    // A flag file that is missing or unreadable counts as not set.
    QFile flag(path);
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

// Desktops mount the drives a user plugs in under /media or /run/media. Linux also says in sysfs
// whether a disk can be taken out, beside the disk's partitions.
bool isRemovable(const QStorageInfo& storage) {
    const QString root = storage.rootPath();
    if (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/")))
        return true;
    const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    if (device.isEmpty())
        return false;
    // Resolves the sysfs link to the real device folder, so sdb1 becomes a path ending in
    // sdb/sdb1. The result is empty when no block device has that name, as with a network mount.
    const QString block = QFileInfo(QStringLiteral("/sys/class/block/") + device).canonicalFilePath();
    if (block.isEmpty())
        return false;
    // A disk mounted whole has the flag in its own folder; for a partition it is in the parent, so
    // sdb/sdb1 falls back to sdb/removable.
    return flagIsSet(block + QStringLiteral("/removable")) ||
           flagIsSet(QFileInfo(block).path() + QStringLiteral("/removable"));
}

}  // namespace

QList<Volume> SystemVolumes::list() const {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid() || !storage.isReady())
            continue;
        const QString root = storage.rootPath();
        volumes.append({storage.name(), root, isRemovable(storage),
                        !storage.isReadOnly() && QFileInfo(root).isWritable()});
    }
    return volumes;
}

qint64 SystemVolumes::freeBytes(const QString& path) const {
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

QList<Volume> writableVolumes(const QList<Volume>& volumes) {
    QList<Volume> writable;
    std::copy_if(volumes.begin(), volumes.end(), std::back_inserter(writable),
                 [](const Volume& volume) { return volume.writable; });
    return writable;
}

int defaultVolume(const QList<Volume>& volumes, const QString& homeFolder) {
    const auto removable =
        std::find_if(volumes.begin(), volumes.end(), [](const Volume& volume) { return volume.removable; });
    if (removable != volumes.end())
        return int(removable - volumes.begin());
    const int home = volumeHolding(volumes, homeFolder);
    if (home >= 0)
        return home;
    return volumes.isEmpty() ? -1 : 0;
}

int volumeHolding(const QList<Volume>& volumes, const QString& path) {
    const QString cleanPath = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < volumes.size(); ++i) {
        const QString root = QDir::cleanPath(volumes[i].root);
        // The slash keeps /media/ab from counting as inside /media/a; the root "/" already ends in
        // one.
        const bool holds = cleanPath == root || cleanPath.startsWith(root.endsWith('/') ? root : root + '/');
        // For /home/ali/x, a volume at /home beats one at /. On equal lengths the earlier volume
        // stays.
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

}  // namespace morvalen

#pragma once

#include <QString>

#include "backup/BackupFile.h"

namespace morvalen {

class Volumes;

// The volume has less room than a step of a restore needs.
class NotEnoughRoom : public BackupError {
public:
    using BackupError::BackupError;
};

// What a restore leaves free on every volume it writes to, so that a backup that inflates far beyond its
// size (or one that is simply too large) never fills the disk under the other programs.
constexpr qint64 kRoomLeftFree = 64 * 1024 * 1024;

// Throws NotEnoughRoom unless the volume that holds folder has bytes free beside kRoomLeftFree.
void requireRoom(const Volumes& volumes, const QString& folder, qint64 bytes);

// Watches a file being written into folder: before the first byte and after every further mebibyte it
// asks the volume for its free space, and throws NotEnoughRoom, saying how far the write came, once less
// than kRoomLeftFree is left. The size of what is written need not be known beforehand. A volume may not
// show yet what was written (a file not yet linked, blocks not yet allocated), so the free space at the
// start less what was written counts too.
class RoomWatch {
public:
    RoomWatch(const Volumes& volumes, const QString& folder);

    // Told how many bytes have been written in all.
    void written(qint64 bytes);

private:
    const Volumes& volumes_;
    QString folder_;
    qint64 freeAtStart_ = 0;
    qint64 nextCheck_ = 0;
};

}  // namespace morvalen

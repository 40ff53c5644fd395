/*
 * Refuses or stops writes that would eat into the room kept free on a volume. requireRoom checks
 * once, for a size known beforehand, while RoomWatch checks again as the writer reports its
 * running total.
 */
#include "backup/VolumeRoom.h"

#include <algorithm>

#include "backup/Volumes.h"

namespace morvalen {

namespace {

constexpr qint64 kCheckEvery = 1024 * 1024;

// A volume whose free space cannot be read counts as having none.
qint64 freeBytesOf(const Volumes& volumes, const QString& folder) {
    return std::max<qint64>(volumes.freeBytes(folder), 0);
}

}  // namespace

void requireRoom(const Volumes& volumes, const QString& folder, qint64 bytes) {
    const qint64 freeBytes = freeBytesOf(volumes, folder);
    if (bytes + kRoomLeftFree > freeBytes)
        throw NotEnoughRoom(QStringLiteral("%1 needs %2 bytes free and %3 more left free, and %4 are free")
                                .arg(folder)
                                .arg(bytes)
                                .arg(kRoomLeftFree)
                                .arg(freeBytes));
}

RoomWatch::RoomWatch(const Volumes& volumes, const QString& folder)
    : volumes_(volumes), folder_(folder), freeAtStart_(freeBytesOf(volumes, folder)) {
    // nextCheck_ is still 0, so this call does check, and construction itself throws when the
    // volume is already too full.
    written(0);
}

void RoomWatch::written(qint64 bytes) {
    if (bytes < nextCheck_)
        return;
    // With 100 MiB free at the start and 40 MiB written, a volume still reporting 100 counts as
    // 60, which is below the 64 MiB limit.
    const qint64 freeBytes = std::min(freeBytesOf(volumes_, folder_), freeAtStart_ - bytes);
    if (freeBytes < kRoomLeftFree)
        throw NotEnoughRoom(QStringLiteral("stopped writing into %1 after %2 bytes: %3 bytes are free there, "
                                           "and %4 must stay free")
                                .arg(folder_)
                                .arg(bytes)
                                .arg(freeBytes)
                                .arg(kRoomLeftFree));
    nextCheck_ = bytes + kCheckEvery;
}

}  // namespace morvalen

#include "database/NetworkFilesystem.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace morvalen {

namespace {

// Filesystems of disks of this machine and of its memory, as statfs reports them (linux/magic.h, and
// the drivers for those it lacks). Every other type counts as a network folder: a type missing here
// costs only the sharing of one archive, a network type taken for local can cost the archive.
constexpr std::array<unsigned long, 21> kLocalFilesystems = {
    EXT4_SUPER_MAGIC,  // also ext2 and ext3
    XFS_SUPER_MAGIC,
    BTRFS_SUPER_MAGIC,
    F2FS_SUPER_MAGIC,
    0x2FC12FC1,  // ZFS
    0x3153464A,  // JFS
    REISERFS_SUPER_MAGIC,
    NILFS_SUPER_MAGIC,
    0xCA451A4E,         // bcachefs
    MSDOS_SUPER_MAGIC,  // FAT
    EXFAT_SUPER_MAGIC,
    0x7366746E,  // NTFS (ntfs3)
    0x482B,      // HFS+
    UDF_SUPER_MAGIC,
    ISOFS_SUPER_MAGIC,
    SQUASHFS_MAGIC,
    EROFS_SUPER_MAGIC_V1,
    TMPFS_MAGIC,
    RAMFS_MAGIC,
    OVERLAYFS_SUPER_MAGIC,
    ECRYPTFS_SUPER_MAGIC,
};

// The file itself when it exists (statfs follows links), else the folder that would hold it, its links
// resolved.
QByteArray decidingPath(const QString& path) {
    const QFileInfo file(path);
    const QString real =
        file.exists() ? file.canonicalFilePath() : QFileInfo(file.absolutePath()).canonicalFilePath();
    return QFile::encodeName(real.isEmpty() ? file.absolutePath() : real);
}

}  // namespace

bool isOnNetworkFilesystem(const QString& path) {
    struct statfs filesystem {};
    // A filesystem that cannot be told is not a known local one.
    if (statfs(decidingPath(path).constData(), &filesystem) != 0)
        return true;
    const auto type = static_cast<unsigned long>(filesystem.f_type);
    return std::find(kLocalFilesystems.begin(), kLocalFilesystems.end(), type) == kLocalFilesystems.end();
}

ArchiveInUse archiveInUse(const QString& path) {
    return ArchiveInUse(
        ("the archive " + path +
         " is on a network folder and another program has it open; it opens for one program at "
         "a time")
            .toStdString());
}

}  // namespace morvalen

#include "database/NetworkFilesystem.h"

#include <sys/vfs.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// Filesystem magic numbers, as statfs reports them (linux/magic.h and the drivers).
constexpr std::array<unsigned long, 5> kNetworkFilesystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
};

}  // namespace

bool isOnNetworkFilesystem(const QString& path) {
    // The folder decides: the file itself may not exist yet.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct statfs filesystem {};
    if (statfs(folder.constData(), &filesystem) != 0)
        return false;
    const auto type = static_cast<unsigned long>(filesystem.f_type);
    return std::find(kNetworkFilesystems.begin(), kNetworkFilesystems.end(), type) !=
           kNetworkFilesystems.end();
}

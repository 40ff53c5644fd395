#pragma once

#include <QString>

#include "database/DatabaseError.h"

namespace morvalen {

// Whether the file lies anywhere but on a known local filesystem: on a filesystem of another machine
// (NFS, SMB/CIFS, 9p, Ceph, AFS, the cluster filesystems) or of a user-space driver (FUSE, such as
// sshfs). Links are followed first, so that a link on the local disk to a file on a network folder
// counts as the network folder. SQLite's WAL needs memory shared on one host and locks that these do
// not reliably give, so an archive there is opened for one program at a time.
bool isOnNetworkFilesystem(const QString& path);

// What refuses an archive on a network folder while another program has it open.
ArchiveInUse archiveInUse(const QString& path);

}  // namespace morvalen

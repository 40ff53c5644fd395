#pragma once

#include <QString>

// Whether the file lies on a filesystem of another machine (NFS, SMB/CIFS) or of a user-space driver
// (FUSE, such as sshfs). SQLite's WAL needs memory shared on one host and locks that these do not
// reliably give, so an archive there is opened for one program at a time.
bool isOnNetworkFilesystem(const QString& path);

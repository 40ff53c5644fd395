#pragma once

#include <QByteArray>
#include <QUrl>

namespace morvalen {

// Where the update comes from and how it is trusted. The values come from the system's settings file;
// an empty public key trusts no package, so the update then always ends before unpacking.
struct UpdateSettings {
    // Both requests go below this address: server + "/update/...".
    QUrl server;
    // The 32-byte Ed25519 public key that signs release packages (raw bytes, see PackageSignature.h).
    QByteArray publicKey;
    // How long a request may wait for the server's answer to begin.
    int connectTimeoutMs = 5000;
    // How long a running transfer may receive nothing before it is given up.
    int stallTimeoutMs = 30000;
    // The largest package that is downloaded; a bigger one is given up before it fills the memory.
    qint64 maxPackageBytes = qint64{256} * 1024 * 1024;
};

}  // namespace morvalen

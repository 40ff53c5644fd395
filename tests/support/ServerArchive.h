#pragma once

#include <QString>

// Server archives in tests live on the throwaway cluster that scripts/with-postgres.sh starts and
// names in MORVALEN_TEST_POSTGRES. A test binary run by hand, without it, skips those tests; in CI
// (the variable CI set), where a run with every server test skipped would pass, they fail.

// The cluster's maintenance database over its Unix socket; empty without a cluster.
QString testServerUri();
// The same over TCP on 127.0.0.1, the password in the file that PGPASSFILE names.
QString testServerTcpUri();
// Whether a test that needs the cluster fails without it rather than skips.
bool testServerRequired();

inline constexpr const char* kNoTestServer =
    "no PostgreSQL test cluster: MORVALEN_TEST_POSTGRES is unset (run the tests with "
    "scripts/with-postgres.sh)";

// Skips the running test when there is no cluster, or fails it where the cluster is required; in a test
// body or a fixture's SetUp.
#define SKIP_WITHOUT_TEST_SERVER()    \
    if (!testServerUri().isEmpty()) { \
    } else if (testServerRequired())  \
        FAIL() << kNoTestServer;      \
    else                              \
        GTEST_SKIP() << kNoTestServer

// A fresh, empty database on the cluster under a name of its own, dropped when it goes together
// with any connection still open to it. Needs the cluster (see SKIP_WITHOUT_TEST_SERVER).
class ServerArchive {
public:
    ServerArchive();
    ~ServerArchive();
    ServerArchive(const ServerArchive&) = delete;
    ServerArchive& operator=(const ServerArchive&) = delete;

    const QString& name() const { return name_; }
    // The database over the Unix socket, and over TCP.
    QString uri() const;
    QString tcpUri() const;

private:
    QString name_;
};

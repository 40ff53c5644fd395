#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "backup/ArchiveRestore.h"
#include "session/SystemSettings.h"
#include "support/ServerArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

// A server archive on the test cluster and a folder for the backup restored into it; the tests' own
// SetUp fills both.
class ServerRestoreFixture : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    void restore(const ByteProgress& report = [](qint64, qint64) {}) {
        restoreArchive(path("backup.Zip"), server->uri(), SystemSettings().databasePassword, volumes, report);
    }

    QTemporaryDir dir;
    QString backedUp = path("backed up.mdb");
    std::unique_ptr<ServerArchive> server;
    TempVolumes volumes;
};

#include "database/ArchiveFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "session/SystemSettings.h"

using namespace morvalen;

namespace {

// An archive holds every customer of the shop: other users of the machine may not read it.
TEST(ArchiveFileTest, ANewArchiveIsReadableByItsOwnerAlone) {
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("database.mdb"));
    createArchive(archive, SystemSettings().databasePassword);
    EXPECT_EQ(QFile::permissions(archive) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

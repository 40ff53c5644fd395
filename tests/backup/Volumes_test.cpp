#include "backup/Volumes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(VolumesTest, AFolderBelongsToTheVolumeWithTheLongestRootThatHoldsIt) {
    const QList<Volume> volumes = {{"system", "/"}, {"stick", "/media/stick"}, {"stick 2", "/media/stick2/"}};
    struct Case {
        const char* path;
        int volume;
    };
    for (const Case& c : {Case{"/home/operator", 0}, Case{"/media/stick", 1}, Case{"/media/stick/photos", 1},
                          Case{"/media/stick2", 2}, Case{"/media/sticky", 0}, Case{"/media/stick/../x", 0}})
        EXPECT_EQ(volumeHolding(volumes, QString::fromUtf8(c.path)), c.volume) << c.path;
    EXPECT_EQ(volumeHolding({}, QStringLiteral("/home")), -1);
}

TEST(VolumesTest, TheMachineListsTheVolumeOfATemporaryFolderWithItsFreeSpace) {
    QTemporaryDir folder;
    const SystemVolumes system;
    const QList<Volume> volumes = system.list();
    const int holding = volumeHolding(volumes, folder.path());
    ASSERT_GE(holding, 0);
    EXPECT_FALSE(volumes[holding].name.isEmpty());
    EXPECT_GT(system.freeBytes(volumes[holding].root), 0);
    EXPECT_LT(system.freeBytes(folder.filePath(QStringLiteral("not there"))), 0);
}

}  // namespace

/*
 * These tests pin how a backup destination is picked from a list of mounted volumes. volumeHolding
 * maps a folder to the index of its volume, writableVolumes filters the list, and defaultVolume
 * then chooses an index within that filtered list. The first two tests use made-up volumes, so
 * they do not depend on the machine; the last one asks the real system.
 */
#include "backup/Volumes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace morvalen;

namespace {

TEST(VolumesTest, AFolderBelongsToTheVolumeWithTheLongestRootThatHoldsIt) {
    const QList<Volume> volumes = {{"system", "/"}, {"stick", "/media/stick"}, {"stick 2", "/media/stick2/"}};
    struct Case {
        const char* path;
        int volume;
    };
    // Roots match by whole path components: /media/sticky is not inside /media/stick and falls
    // back to "/". The ".." in /media/stick/../x is resolved first, which gives /media/x, again on
    // "/".
    for (const Case& c : {Case{"/home/operator", 0}, Case{"/media/stick", 1}, Case{"/media/stick/photos", 1},
                          Case{"/media/stick2", 2}, Case{"/media/sticky", 0}, Case{"/media/stick/../x", 0}})
        EXPECT_EQ(volumeHolding(volumes, QString::fromUtf8(c.path)), c.volume) << c.path;
    EXPECT_EQ(volumeHolding({}, QStringLiteral("/home")), -1);
}

// A backup goes where this user may write; a stick, when one is plugged in, else the disk of the home
// folder, is chosen at first.
TEST(VolumesTest, OnlyWritableVolumesAreOfferedAndARemovableOneIsChosenFirst) {
    const Volume system{QString(), "/", false, false};
    const Volume home{QString(), "/home", false, true};
    const Volume data{"data", "/srv/data", false, true};
    const Volume stick{"STICK", "/media/op/STICK", true, true};
    const Volume disc{"DVD", "/media/op/DVD", true, false};
    struct Case {
        QList<Volume> mounted;
        QStringList offered;
        int chosen;
    };
    // chosen indexes offered, not mounted. In the first case system is dropped, so home moves from
    // index 2 to index 1.
    const std::vector<Case> cases = {
        {{system, data, home}, {"/srv/data", "/home"}, 1},
        {{system, data, home, disc, stick}, {"/srv/data", "/home", "/media/op/STICK"}, 2},
        {{system, data}, {"/srv/data"}, 0},
        {{system, disc}, {}, -1},
    };
    for (const Case& c : cases) {
        const QList<Volume> offered = writableVolumes(c.mounted);
        QStringList roots;
        for (const Volume& volume : offered)
            roots << volume.root;
        EXPECT_EQ(roots, c.offered);
        EXPECT_EQ(defaultVolume(offered, QStringLiteral("/home/operator")), c.chosen)
            << roots.join(' ').toStdString();
    }
}

TEST(VolumesTest, TheMachineListsTheVolumeOfATemporaryFolderWithItsFreeSpace) {
    QTemporaryDir folder;
    const SystemVolumes system;
    const QList<Volume> volumes = system.list();
    const int holding = volumeHolding(volumes, folder.path());
    ASSERT_GE(holding, 0);
    EXPECT_TRUE(volumes[holding].writable);
    EXPECT_GT(system.freeBytes(volumes[holding].root), 0);
    // A path that does not exist gives a negative number, which keeps failure apart from a full
    // disk with 0 bytes free.
    EXPECT_LT(system.freeBytes(folder.filePath(QStringLiteral("not there"))), 0);
}

}  // namespace

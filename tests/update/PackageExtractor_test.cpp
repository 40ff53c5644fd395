#include "update/PackageExtractor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestZip.h"

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every path below root, to see what an extraction left behind.
QStringList everythingBelow(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

class PackageExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"Update"_qs));
    }
    QString target() const { return root.filePath(u"Update"_qs); }

    QTemporaryDir root;
};

TEST_F(PackageExtractorTest, UnpacksFilesFoldersAndLinksThatStayInside) {
    const QByteArray zip = makeZip({
        {u"morvalen"_qs, "new program", ZipEntry::Kind::File, 0755},
        zipFolder(u"Fonts/"_qs),
        {u"Fonts/SRA.ttf"_qs, "font"},
        zipFolder(u"BackUp/"_qs),
        {u"lib/libpicture.so.1"_qs, "library"},
        zipLink(u"lib/libpicture.so"_qs, "libpicture.so.1"),
    });

    extractPackage(zip, target());

    const QDir update(target());
    EXPECT_EQ(contentsOf(update.filePath(u"morvalen"_qs)), "new program");
    EXPECT_TRUE(QFileInfo(update.filePath(u"morvalen"_qs)).isExecutable());
    EXPECT_EQ(contentsOf(update.filePath(u"Fonts/SRA.ttf"_qs)), "font");
    EXPECT_TRUE(QFileInfo(update.filePath(u"BackUp"_qs)).isDir());
    EXPECT_EQ(QFileInfo(update.filePath(u"lib/libpicture.so"_qs)).symLinkTarget(),
              update.filePath(u"lib/libpicture.so.1"_qs));
    EXPECT_EQ(contentsOf(update.filePath(u"lib/libpicture.so"_qs)), "library");
}

TEST_F(PackageExtractorTest, RefusesEveryEntryThatWouldLeaveTheFolder) {
    const QString outside = root.filePath(u"escaped"_qs);
    const struct {
        const char* what;
        ZipEntry entry;
    } cases[] = {
        {"absolute name", {outside, "x"}},
        {"parent folder", {u"../escaped"_qs, "x"}},
        {"parent folder further down", {u"Fonts/../../escaped"_qs, "x"}},
        {"parent folder with backslashes", {u"..\\escaped"_qs, "x"}},
        {"drive letter", {u"C:escaped"_qs, "x"}},
        {"link to an absolute path", zipLink(u"escaped"_qs, root.path().toUtf8())},
        {"link to the parent folder", zipLink(u"escaped"_qs, "..")},
        {"link that climbs back in", zipLink(u"escaped"_qs, "../Update/morvalen")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const QStringList before = everythingBelow(root.path());
        const QByteArray zip = makeZip({{u"morvalen"_qs, "new program"}, test.entry});

        EXPECT_THROW(extractPackage(zip, target()), std::runtime_error);

        QStringList after = everythingBelow(root.path());
        after.removeAll(QDir(target()).filePath(u"morvalen"_qs));
        EXPECT_EQ(after, before);
        QDir(target()).removeRecursively();
        QDir(root.path()).mkpath(u"Update"_qs);
    }
}

TEST_F(PackageExtractorTest, RefusesWhatIsNotAWholeZipArchive) {
    const QByteArray zip = makeZip({{u"morvalen"_qs, QByteArray(4000, 'p')}});
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a zip archive"), zip.left(zip.size() / 2),
                                    zip.left(zip.size() - 1)}) {
        EXPECT_THROW(extractPackage(bytes, target()), std::runtime_error) << bytes.size() << " bytes";
    }
    EXPECT_THROW(extractPackage(zip, root.filePath(u"missing"_qs)), std::runtime_error);
}

}  // namespace

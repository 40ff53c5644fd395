/*
 * Builds small zip packages in memory and checks what unpacking them leaves on disk. Each test
 * starts from a temporary root holding an Update folder with a leftover file, and extractPackage()
 * unpacks into that folder. The accepting tests read the unpacked files back for content, links
 * and executable bits. The refusing tests expect std::runtime_error, and where the package itself
 * is at fault they compare a snapshot of the whole root from before the calls with one from after,
 * so a file written beside the Update folder is noticed too.
 */
#include "update/PackageExtractor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/FolderSnapshot.h"
#include "support/TestZip.h"

using namespace morvalen;

namespace {

// Gives an empty array when the file can't be opened, so a missing file looks like an empty one.
// The comparisons in these tests expect non-empty text and therefore fail for a missing file as
// well.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder whose "Update" folder holds what an interrupted update left.
class PackageExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here also keeps the test body from running, so no test works on a
        // half-made folder.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"Update"_qs));
        QFile stale(root.filePath(u"Update/stale.txt"_qs));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left by an interrupted update");
    }
    QString target() const { return root.filePath(u"Update"_qs); }

    QTemporaryDir root;
};

TEST_F(PackageExtractorTest, UnpacksFilesFoldersAndLinksThatStayInside) {
    // The link's target is given relative to the link's own folder, so "libpicture.so.1" means
    // lib/libpicture.so.1 and stays inside the package.
    const QByteArray zip = makeZip({
        zipVersion("1400.09.01"),
        {u"morvalen"_qs, "new program", ZipEntry::Kind::File, 0755},
        zipFolder(u"Fonts/"_qs),
        {u"Fonts/SRA.ttf"_qs, "font"},
        {u"lib/libpicture.so.1"_qs, "library"},
        zipLink(u"lib/libpicture.so"_qs, "libpicture.so.1"),
    });

    // A package that passes the check yields its version, the text held in morvalen.txt.
    EXPECT_EQ(checkPackage(zip), u"1400.09.01"_qs);
    extractPackage(zip, target());

    const QDir update(target());
    EXPECT_EQ(contentsOf(update.filePath(u"morvalen.txt"_qs)), "1400.09.01");
    EXPECT_EQ(contentsOf(update.filePath(u"morvalen"_qs)), "new program");
    EXPECT_TRUE(QFileInfo(update.filePath(u"morvalen"_qs)).isExecutable());
    EXPECT_EQ(contentsOf(update.filePath(u"Fonts/SRA.ttf"_qs)), "font");
    EXPECT_FALSE(QFileInfo(update.filePath(u"Fonts/SRA.ttf"_qs)).isExecutable());
    // symLinkTarget() gives an absolute path, which is why a link stored as a bare file name is
    // compared with a full one.
    EXPECT_EQ(QFileInfo(update.filePath(u"lib/libpicture.so"_qs)).symLinkTarget(),
              update.filePath(u"lib/libpicture.so.1"_qs));
    // Opening the link follows it, so this shows that the target was unpacked and can be reached
    // through the link.
    EXPECT_EQ(contentsOf(update.filePath(u"lib/libpicture.so"_qs)), "library");
}

TEST_F(PackageExtractorTest, ProgramExecutablesAreExecutableEvenFromAZipMadeOnWindows) {
    // run.sh is given mode 0755 here and is still expected not to be executable, so in such a zip
    // the bit comes from the entry's name and not from its stored mode.
    const QByteArray zip = madeOnWindows(makeZip({
        zipVersion("1400.09.01"),
        {u"morvalen"_qs, "new program", ZipEntry::Kind::File, 0755},
        {u"morvalen-cli"_qs, "new tool", ZipEntry::Kind::File, 0755},
        {u"run.sh"_qs, "a script", ZipEntry::Kind::File, 0755},
        zipFolder(u"Fonts/"_qs),
        {u"Fonts/morvalen"_qs, "not the program"},
    }));

    extractPackage(zip, target());

    const QDir update(target());
    EXPECT_TRUE(QFileInfo(update.filePath(u"morvalen"_qs)).isExecutable());
    EXPECT_TRUE(QFileInfo(update.filePath(u"morvalen-cli"_qs)).isExecutable());
    EXPECT_EQ(contentsOf(update.filePath(u"morvalen-cli"_qs)), "new tool");
    // Fonts/morvalen has the program's file name but sits in a subfolder: the name counts at the
    // top level of the package and nowhere else.
    for (const QString& other : {u"run.sh"_qs, u"Fonts/morvalen"_qs, u"morvalen.txt"_qs})
        EXPECT_FALSE(QFileInfo(update.filePath(other)).isExecutable()) << other.toStdString();
    EXPECT_TRUE(QFileInfo(update.filePath(u"Fonts"_qs)).isDir());
}

// A refused package writes nothing at all, not even the entries before the refused one.
TEST_F(PackageExtractorTest, RefusesThePackageWholeForAnyEntryItMayNotHold) {
    // Lies beside the Update folder but still under root. From Update, both "../escaped" and
    // "Fonts/../../escaped" lead to it, so an entry that got out would show up in the snapshot of
    // root.
    const QString outside = root.filePath(u"escaped"_qs);
    // Protected names have to be recognised however they are spelled: in other letter case, with
    // backslashes, with a trailing dot that Windows drops, or behind "./". A link is judged by its
    // target as well as its name, and "../Update/morvalen" is refused although it ends up inside
    // again.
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
        {"the archive", {u"DataBase/database.mdb"_qs, "empty archive"}},
        {"the archive's folder", zipFolder(u"DataBase/"_qs)},
        {"the archive's folder as Windows reads it", {u"DATABASE.\\database.mdb"_qs, "x"}},
        {"the archive's folder behind a dot", {u"./DataBase/notes.txt"_qs, "x"}},
        {"an archive anywhere", {u"Fonts/old.MDB"_qs, "x"}},
        {"a link to the archive", zipLink(u"archive"_qs, "DataBase/database.mdb")},
        {"the backups", {u"BackUp/1400-08-01.bak"_qs, "x"}},
        {"the backups' folder", zipFolder(u"backup/"_qs)},
        {"the settings", {u"morvalen.ini"_qs, "[database]\npassword=x\n"}},
        {"the settings in capitals", {u"MORVALEN.INI"_qs, "x"}},
        {"the error-display marker", {u"quenbrook.txt"_qs, ""}},
        {"the update's folder", {u"Update/morvalen"_qs, "x"}},
        {"the Linux update script", {u"update.sh"_qs, "rm -rf DataBase"}},
        {"the Windows update script", {u"Update.bat"_qs, "Del DataBase"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Taken anew for each case and includes the stale file from SetUp(), so a refusal must not
        // clear out the Update folder either.
        const FolderSnapshot before = snapshotOf(root.path());
        // The refused entry comes last, after two good ones. An extractor that wrote entries while
        // still checking them would leave morvalen.txt and morvalen behind.
        const QByteArray zip =
            makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, "new program"}, test.entry});

        EXPECT_THROW(checkPackage(zip), std::runtime_error);
        EXPECT_THROW(extractPackage(zip, target()), std::runtime_error);

        EXPECT_EQ(snapshotOf(root.path()), before);
    }
}

TEST_F(PackageExtractorTest, RefusesAPackageThatDoesNotNameItsRelease) {
    // The version has to come from a morvalen.txt that is a file at the top level. Its text must
    // be a bare version: a single trailing line break is enough to refuse it, and so are 70 digits
    // in a row.
    const struct {
        const char* what;
        std::vector<ZipEntry> entries;
    } cases[] = {
        {"no version file", {{u"morvalen"_qs, "new program"}}},
        {"version file in a subfolder only", {{u"Fonts/morvalen.txt"_qs, "1400.09.01"}}},
        {"version file that is a folder", {zipFolder(u"morvalen.txt/"_qs)}},
        {"empty version text", {zipVersion("")}},
        {"version text with a line break", {zipVersion("1400.09.01\n")}},
        {"version text with a word", {zipVersion("version 1400.09.01")}},
        {"version text far too long", {zipVersion(QByteArray(70, '1'))}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const FolderSnapshot before = snapshotOf(root.path());
        const QByteArray zip = makeZip(test.entries);

        EXPECT_THROW(checkPackage(zip), std::runtime_error);
        EXPECT_THROW(extractPackage(zip, target()), std::runtime_error);

        EXPECT_EQ(snapshotOf(root.path()), before);
    }
}

TEST_F(PackageExtractorTest, RefusesWhatIsNotAWholeZipArchive) {
    // Cutting the zip in half or by a single byte damages its end, where a zip keeps its directory
    // of entries, so even one lost byte must be noticed.
    const QByteArray zip = makeZip({zipVersion("1400.09.01"), {u"morvalen"_qs, QByteArray(4000, 'p')}});
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a zip archive"), zip.left(zip.size() / 2),
                                    zip.left(zip.size() - 1)}) {
        EXPECT_THROW(extractPackage(bytes, target()), std::runtime_error) << bytes.size() << " bytes";
    }
    // Here the zip is whole and the target is at fault: the folder must exist beforehand, as
    // extractPackage() throws and does not create it.
    EXPECT_THROW(extractPackage(zip, root.filePath(u"missing"_qs)), std::runtime_error);
}

}  // namespace

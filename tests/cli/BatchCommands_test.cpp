/*
 * These tests run the add-pictures command of the built tool against a SQLite archive and read the
 * result back from the tables. The fixture fills the archive and lays out a folder with two
 * pictures, one of them in a subfolder, and a text file. Exit status, progress on standard error,
 * the summary on standard output and the stored descriptions are checked together, since a script
 * may rely on each of them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/ArchiveContent.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/Pictures.h"

using namespace morvalen;

namespace {

class AddPicturesCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillArchive(archive.name(), QStringLiteral("shop"));
        // write() does not create folders, so both levels must exist before the files are written.
        QDir().mkpath(dir.filePath(u"visit/sub"_qs));
        write(u"visit/a.png"_qs, pictureFileOf(plainPicture(Qt::red)));
        write(u"visit/sub/b.jpg"_qs, pictureFileOf(plainPicture(Qt::blue), "jpeg"));
        write(u"visit/readme.txt"_qs, "notes");
    }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Picks the Image_info rows whose column 1 is the customer and returns their column 4, in the
    // order contentOf gives the rows.
    QStringList descriptionsOf(int customer) const {
        QStringList descriptions;
        const std::map<QString, Rows> content = contentOf(archive.name());
        for (const QVariantList& record : content.at(u"Image_info"_qs))
            if (record[1] == qint64(customer))
                descriptions << record[4].toString();
        return descriptions;
    }

    EngineArchive archive{Engine::Sqlite};
    QTemporaryDir dir;
};

}  // namespace

TEST_F(AddPicturesCommandTest, FilesAFolderShowingProgressAndFailsOnlyForAFault) {
    const CliRun first = cli({u"add-pictures"_qs, archive.name(), u"3"_qs, dir.filePath(u"visit"_qs)});
    EXPECT_EQ(first.status, 0) << first.errors.toStdString();
    EXPECT_TRUE(first.errors.contains(u"[1/2] "_qs + dir.filePath(u"visit/a.png"_qs)));
    EXPECT_TRUE(first.errors.contains(u"[2/2] "_qs + dir.filePath(u"visit/sub/b.jpg"_qs)));
    // readme.txt is left out of the total without being a fault: the folder counts as 2 pictures,
    // not 3.
    EXPECT_TRUE(first.output.startsWith(u"filed 2 of 2 pictures for customer 3 on "_qs))
        << first.output.toStdString();
    // Without --description, each picture is described by its file name, without the folder.
    EXPECT_EQ(descriptionsOf(3), (QStringList{u"a.png"_qs, u"b.jpg"_qs}));

    // Duplicates alone are no fault; a broken file is.
    const CliRun again = cli({u"add-pictures"_qs, archive.name(), u"3"_qs, dir.filePath(u"visit"_qs),
                              u"--description"_qs, u"  بعد  "_qs});
    EXPECT_EQ(again.status, 0) << again.errors.toStdString();
    EXPECT_TRUE(again.errors.contains(u"skipped "_qs + dir.filePath(u"visit/a.png"_qs) +
                                      u": already filed for this customer"_qs));
    write(u"visit/c.png"_qs, pictureFileOf(plainPicture(Qt::green)));
    // Just the opening bytes of a JPEG, so the file looks like a picture by its start but cannot
    // be decoded.
    write(u"broken.jpg"_qs, "\xFF\xD8\xFF");
    // The options stand between the customer and the paths here, after them in the run before. Of
    // the 4 files, a.png and b.jpg are duplicates and broken.jpg fails, which leaves c.png as the
    // 1 filed.
    const CliRun broken = cli({u"add-pictures"_qs, archive.name(), u"3"_qs, u"--description"_qs,
                               u"  بعد  "_qs, dir.filePath(u"visit"_qs), dir.filePath(u"broken.jpg"_qs)});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.errors.contains(u": not a picture, or a broken one"_qs));
    EXPECT_TRUE(broken.output.startsWith(u"filed 1 of 4 pictures"_qs)) << broken.output.toStdString();
    // The description is stored without its surrounding spaces. The duplicates keep their first
    // descriptions, although this run gave another.
    EXPECT_EQ(descriptionsOf(3), (QStringList{u"a.png"_qs, u"b.jpg"_qs, u"بعد"_qs}));
}

TEST_F(AddPicturesCommandTest, WrongUseAndAMissingCustomerFileNothing) {
    // Status 2 is for a malformed command line: no path, a customer that is not a number, an
    // option without its value. Customer 99 is well formed but not in the archive, so it gives 1.
    const struct {
        QStringList args;
        int status;
    } cases[] = {
        {{u"add-pictures"_qs, archive.name(), u"3"_qs}, 2},
        {{u"add-pictures"_qs, archive.name(), u"three"_qs, dir.filePath(u"visit"_qs)}, 2},
        {{u"add-pictures"_qs, archive.name(), u"3"_qs, dir.filePath(u"visit"_qs), u"--description"_qs}, 2},
        {{u"add-pictures"_qs, archive.name(), u"99"_qs, dir.filePath(u"visit"_qs)}, 1},
    };
    const std::map<QString, Rows> before = contentOf(archive.name());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.args.join(u' ').toStdString());

        const CliRun run = cli(test.args);

        EXPECT_EQ(run.status, test.status);
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_EQ(contentOf(archive.name()), before);
    }
}

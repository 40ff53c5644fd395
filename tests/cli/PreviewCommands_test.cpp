#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "database/SchemaVersion.h"
#include "database/SqliteFile.h"
#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/FirstVersionArchive.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

const QString kRecordsWithoutPreview =
    u"select ID from Image_info where ID not in (select ID from Picture_preview) order by ID"_qs;
const QString kPreviewsWithoutRecord =
    u"select ID from Picture_preview where ID not in (select ID from Image_info) order by ID"_qs;

// The built tool's installation keeps its data in the tool's own folder.
const QString toolDataFolder = QStringLiteral("data folder: " MORVALEN_PROGRAM_DIR "/");
// The first version's pictures, as the older installations stored every picture.
const QString kThreeRawBlobs = u"3 blobs keep raw pixels, 0 keep their original file"_qs;

QStringList lines(const QString& output) {
    return output.split(u'\n', Qt::SkipEmptyParts);
}

QString lastLine(const QString& output) {
    const QStringList all = lines(output);
    return all.isEmpty() ? QString() : all.last();
}

// Each record's preview shows its blob's picture, scaled down, and knows the picture's size.
void expectPreviewsOfTheBlobs(const QString& archive) {
    const SqliteFile file(archive, SqliteFile::Access::ReadOnly);
    Statement records(file.handle(),
                      u"select i.ID, p.preview, p.width, p.height, b.fldfile from Image_info i "
                      "join Picture_preview p on p.ID = i.ID "
                      "join \"1405\" b on b.radif_info = i.ID order by i.ID"_qs);
    int count = 0;
    while (records.step()) {
        ++count;
        const std::optional<QImage> picture = PictureBlob::read(records.value(4).toByteArray());
        const std::optional<QImage> preview = PicturePreview::read(records.value(1).toByteArray());
        ASSERT_TRUE(picture && preview) << records.int64(0);
        EXPECT_EQ(QSize(records.value(2).toInt(), records.value(3).toInt()), picture->size());
        EXPECT_EQ(preview->size(),
                  picture->size()
                      .scaled(PicturePreview::kLongSide, PicturePreview::kLongSide, Qt::KeepAspectRatio)
                      .boundedTo(picture->size()));
    }
    EXPECT_EQ(count, 3);
}

}  // namespace

TEST(PreviewCommandsTest, CheckNamesTheVersionAndMissingPreviewsWhichPreviewsBuildsKeepingEveryRow) {
    QTemporaryDir dir;
    const QString archive = copyFirstVersionArchive(dir);
    const QStringList rows = rowsOutsidePreviews(archive);
    const QByteArray bytes = fileBytes(archive);

    CliRun check = cli({u"check"_qs, archive});
    EXPECT_EQ(check.status, 0) << check.errors.toStdString();
    EXPECT_EQ(lines(check.output),
              (QStringList{toolDataFolder,
                           u"schema version 1, upgraded to version %1 when opened for writing"_qs.arg(
                               latestSchemaVersion()),
                           kThreeRawBlobs, u"3 picture records have no preview"_qs, u"all is well"_qs}));
    EXPECT_EQ(fileBytes(archive), bytes);

    const CliRun previews = cli({u"previews"_qs, archive});
    EXPECT_EQ(previews.status, 0) << previews.errors.toStdString();
    EXPECT_EQ(lastLine(previews.output), u"previewing 3 of 3 records"_qs);
    EXPECT_EQ(rowsOutsidePreviews(archive), rows);
    expectPreviewsOfTheBlobs(archive);
    check = cli({u"check"_qs, archive});
    EXPECT_EQ(lines(check.output),
              (QStringList{toolDataFolder, u"schema version %1"_qs.arg(latestSchemaVersion()), kThreeRawBlobs,
                           u"all is well"_qs}));

    // A run stopped midway left some records without a preview: the next run builds only theirs.
    SqliteFile(archive, SqliteFile::Access::ReadWrite)
        .execute(u"delete from Picture_preview where ID = 2"_qs);
    EXPECT_EQ(lastLine(cli({u"previews"_qs, archive}).output), u"previewing 1 of 1 records"_qs);
    expectPreviewsOfTheBlobs(archive);

    // A record without a readable picture is named and gets none.
    {
        SqliteFile file(archive, SqliteFile::Access::ReadWrite);
        file.execute(u"update \"1405\" set fldfile = x'0102' where radif_info = 3"_qs);
        file.execute(u"delete from Picture_preview where ID = 3"_qs);
    }
    const CliRun damaged = cli({u"previews"_qs, archive});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(damaged.output.contains(u"picture record 3 has no readable picture: no preview"_qs))
        << damaged.output.toStdString();
    EXPECT_EQ(archiveColumn(archive, kRecordsWithoutPreview), QStringList{u"3"_qs});
}

// The tool is killed at random moments while it files pictures and while it builds previews: every
// record still has its preview and every preview its record, and a run to the end builds what is missing.
TEST(PreviewCommandsTest, KilledWhileStoringLeavesNoRecordWithoutItsPreviewNorAPreviewWithoutItsRecord) {
    TempProgramFolder folder;
    const QString archive = folder.localArchive();
    SqliteFile(archive, SqliteFile::Access::ReadWrite)
        .execute(u"insert into Customer(name) values('Sara')"_qs);
    const QString picture = folder.path() + u"photo.png"_qs;
    QImage noise(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    ASSERT_TRUE(noise.save(picture));

    const auto killedAtRandom = [&](const QStringList& args) {
        QProcess tool;
        tool.start(builtTool(), args);
        ASSERT_TRUE(tool.waitForStarted());
        if (!tool.waitForFinished(static_cast<int>(random.bounded(1500))))
            tool.kill();  // SIGKILL
        tool.waitForFinished();
    };
    const QStringList addPicture = {u"add-picture"_qs, archive, u"1"_qs, picture, u"photo"_qs};
    for (int run = 0; run < 10; ++run)
        killedAtRandom(addPicture);
    ASSERT_EQ(cli(addPicture).status, 0);

    const auto consistent = [&] {
        EXPECT_EQ(archiveColumn(archive, u"pragma integrity_check"_qs), QStringList{u"ok"_qs});
        EXPECT_EQ(archiveColumn(archive, kRecordsWithoutPreview), QStringList());
        EXPECT_EQ(archiveColumn(archive, kPreviewsWithoutRecord), QStringList());
    };
    consistent();

    SqliteFile(archive, SqliteFile::Access::ReadWrite).execute(u"delete from Picture_preview"_qs);
    for (int run = 0; run < 4; ++run)
        killedAtRandom({u"previews"_qs, archive});
    EXPECT_EQ(cli({u"previews"_qs, archive}).status, 0);
    consistent();
    EXPECT_EQ(cli({u"check"_qs, archive}).status, 0);
}

class FirstVersionPreviewsTest : public ::testing::TestWithParam<Engine> {};

// On either engine the tool upgrades an archive of the first version and gives every record its preview.
TEST_P(FirstVersionPreviewsTest, PreviewsUpgradesTheArchiveAndPreviewsEveryRecord) {
    SKIP_WITHOUT_ENGINE(GetParam());
    const FirstVersionArchive archive(GetParam());
    const CliRun previews = cli({u"previews"_qs, archive.name()});
    EXPECT_EQ(previews.status, 0) << previews.errors.toStdString();
    EXPECT_EQ(lastLine(previews.output), u"previewing 3 of 3 records"_qs);
    const CliRun check = cli({u"check"_qs, archive.name()});
    EXPECT_EQ(lines(check.output).mid(1), (QStringList{u"schema version %1"_qs.arg(latestSchemaVersion()),
                                                       kThreeRawBlobs, u"all is well"_qs}))
        << check.output.toStdString() << check.errors.toStdString();
}

INSTANTIATE_FOR_BOTH_ENGINES(FirstVersionPreviewsTest);

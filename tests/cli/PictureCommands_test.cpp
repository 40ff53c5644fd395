/*
 * These tests file pictures with add-picture, take them out with export-pictures, and compare the
 * results with the source files and the archive's tables. The tool runs as a separate process,
 * while the fixture keeps its own TDM connection to the same archive for preparing rows and
 * looking at results. Pictures come from noise(), which is repeatable, so expected blobs and
 * previews can be computed again in the test. The last two tests feed in broken records, files and
 * arguments, and check that nothing else changes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>

#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/HandBuiltBlob.h"
#include "pictures/OversizedPictures.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"
#include "session/StartUp.h"
#include "solar/SolarDate.h"
#include "support/Cli.h"
#include "support/EngineArchive.h"
#include "support/HeicFiles.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

// The seed comes from the size, 37023 for 37 by 23, so equal sizes give equal pictures and
// different sizes different ones. Every pixel is made opaque.
QImage noise(int width, int height) {
    QRandomGenerator random(width * 1000 + height);
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    return picture;
}

// Today in the solar calendar, as the archive stores it. Its first four characters are the year,
// which is also the name of the table that holds the blob.
QString todayText() {
    Tsolardatetype now;
    shamsi_now(now);
    return dateText(now.year, now.month, now.day);
}

// The blob with its layer's identifier blanked: the writer gives every blob a new one.
QByteArray withoutLayerId(QByteArray blob) {
    constexpr qsizetype kLayerIdAt = handbuilt::kLayerRecordAt + 4 + 4 + 4;
    constexpr qsizetype kLayerIdSize = 16;
    // The blob is a copy, so the caller's bytes stay as they are. One too short to hold the
    // identifier is returned unchanged and then fails the comparison instead of being read past
    // its end.
    if (blob.size() >= kLayerIdAt + kLayerIdSize)
        blob.replace(kLayerIdAt, kLayerIdSize, QByteArray(kLayerIdSize, '\0'));
    return blob;
}

class PictureCommandsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        engineArchive = std::make_unique<EngineArchive>(GetParam());
        archive = engineArchive->name();
        dm.OpenDataBase(engineArchive->location(), folder().Path_DB());
        // In a new archive these customers get the numbers 1 and 2, which the tests pass to the
        // tool.
        dm.ADOConnection1.Execute(QStringLiteral("insert into Customer(name, family) values('Sara', 'Rad')"));
        dm.ADOConnection1.Execute(QStringLiteral("insert into Customer(name, family) values('Omid', 'Kia')"));
    }

    const TempProgramFolder& folder() const { return engineArchive->folder(); }
    QString path(const char* name) const { return folder().path() + QString::fromUtf8(name); }
    QStringList imageInfo(const char* field) {
        QStringList values;
        Query& rows = dm.Query_temp1;
        // The query object is shared, so it is closed and its text cleared before reuse. Opening
        // it anew on each call shows the rows the tool has added since.
        rows.Close();
        rows.SQL.clear();
        rows.SQL << QStringLiteral("select * from Image_info order by id");
        rows.Open();
        // Records are numbered from 1, and setRecNo fails past the last one, which ends the loop;
        // an empty table gives an empty list.
        for (int row = 1; rows.setRecNo(row); ++row)
            values << rows.FieldByName(QString::fromUtf8(field)).toString();
        rows.Close();
        return values;
    }

    // Built only once the engine is known to be there. It is declared before dm, and members are
    // destroyed in reverse order, so the connection closes before the archive goes away.
    std::unique_ptr<EngineArchive> engineArchive;
    QString archive;
    TDM dm{TempProgramFolder::databasePassword()};
};

}  // namespace

TEST_P(PictureCommandsTest, AddedPicturesExportWithTheirPixels) {
    const QImage first = noise(37, 23);
    const QImage second = noise(5, 64);
    ASSERT_TRUE(first.save(path("first.png")));
    ASSERT_TRUE(second.save(path("second.png")));

    // The first picture goes to customer 2 and the second to customer 1, so a mix-up of picture
    // and customer numbers would show in the rows and in the export paths.
    const CliRun added = cli({QStringLiteral("add-picture"), archive, QStringLiteral("2"), path("first.png"),
                              QStringLiteral("  عکس عروسی \t")});
    ASSERT_EQ(added.status, 0) << added.errors.toStdString();
    ASSERT_EQ(cli({QStringLiteral("add-picture"), archive, QStringLiteral("1"), path("second.png"),
                   QStringLiteral("b")})
                  .status,
              0);
    const QString today = todayText();
    EXPECT_EQ(imageInfo("Radif_Customer"), (QStringList{"2", "1"}));
    EXPECT_EQ(imageInfo("DDate"), QStringList(2, today));
    // Both records name the table of the current solar year, the first four characters of their
    // date.
    EXPECT_EQ(imageInfo("TableName"), QStringList(2, today.left(4)));
    EXPECT_EQ(imageInfo("Description"), (QStringList{QStringLiteral("عکس عروسی"), QStringLiteral("b")}));

    const QByteArray heic = heifEncoded(first);
    ASSERT_FALSE(heic.isEmpty()) << "heif-enc (package libheif-examples) makes the test's HEIC";
    writeFile(path("phone.heic"), heic);
    ASSERT_TRUE(first.save(path("photo.jpg")));
    for (const char* file : {"phone.heic", "photo.jpg"})
        ASSERT_EQ(cli({QStringLiteral("add-picture"), archive, QStringLiteral("1"), path(file),
                       QStringLiteral("c")})
                      .status,
                  0);

    // Each picture leaves as the file it was filed from, with the extension of its format.
    const QString target = path("export");
    const CliRun exported = cli({QStringLiteral("export-pictures"), archive, target});
    ASSERT_EQ(exported.status, 0) << exported.errors.toStdString();
    EXPECT_TRUE(exported.output.contains(QStringLiteral("[4/4]"))) << exported.output.toStdString();
    // An exported file is named customer/picture.extension: picture 1 of customer 2 becomes
    // 2/1.png. Comparing bytes instead of pixels also catches a file that was encoded again.
    EXPECT_EQ(fileBytes(target + QStringLiteral("/2/1.png")), fileBytes(path("first.png")));
    EXPECT_EQ(fileBytes(target + QStringLiteral("/1/2.png")), fileBytes(path("second.png")));
    EXPECT_EQ(fileBytes(target + QStringLiteral("/1/3.heic")), heic);
    EXPECT_EQ(fileBytes(target + QStringLiteral("/1/4.jpg")), fileBytes(path("photo.jpg")));

    // Exporting again into the same folder finds the same files there and replaces nothing.
    const CliRun again = cli({QStringLiteral("export-pictures"), archive, target});
    // Files that are already there with the same content are no failure, so the status stays 0.
    EXPECT_EQ(again.status, 0) << again.errors.toStdString();
    EXPECT_TRUE(again.output.contains(QStringLiteral("4 already there"))) << again.output.toStdString();
}

// The tool files the file itself, with the preview of its picture.
TEST_P(PictureCommandsTest, FilesTheBlobAndPreviewOfTheFilesPicture) {
    QImage translucent = noise(40, 30).convertToFormat(QImage::Format_ARGB32);
    // Converting to ARGB32 leaves all pixels opaque; this one, with an alpha of 40, makes the
    // picture truly translucent.
    translucent.setPixel(3, 3, qRgba(10, 20, 30, 40));
    const struct {
        const char* file;
        QImage picture;
    } cases[] = {{"opaque.jpg", noise(300, 200)}, {"translucent.png", translucent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(c.picture.save(path(c.file)));
        const CliRun run = cli(
            {QStringLiteral("add-picture"), archive, QStringLiteral("1"), path(c.file), QStringLiteral("d")});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        // imageInfo sorts by id, so the last entry is the picture just filed.
        const qint32 ID = imageInfo("ID").last().toInt();
        // The expected preview is made from the file as loaded, not from the picture in memory:
        // saving as JPEG changes the pixels, so the two differ.
        const QImage loaded = PictureFile::load(path(c.file)).value();
        EXPECT_EQ(withoutLayerId(ReadPictureBlob(dm.ADOConnection1, todayText().left(4), ID)),
                  withoutLayerId(PictureBlob::writeOriginal(PictureFile::readBytes(path(c.file)).value(),
                                                            loaded.size())));
        const std::optional<StoredPreview> preview = ReadPreview(dm.ADOConnection1, ID);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->bytes, PicturePreview::make(loaded).bytes);
        EXPECT_EQ(preview->pictureSize, loaded.size());
    }
}

TEST_P(PictureCommandsTest, RecordsWithoutAReadablePictureAreSkippedAndReported) {
    // Adds an Image_info row for customer 1 and, unless blob is null, its blob row under the same
    // number. A null blob leaves a record with nothing behind it.
    const auto record = [this](const char* tableName, const QByteArray& blob) {
        Table& records = dm.Table_imageinfo;
        records.Open();
        records.Append();
        records.setField(QStringLiteral("Radif_Customer"), 1);
        records.setField(QStringLiteral("TableName"), QString::fromLatin1(tableName));
        records.Post();
        const auto ID = static_cast<qint32>(records.lastInsertedKey());
        if (!blob.isNull())
            InsertPictureBlob(dm.ADOConnection1, QString::fromLatin1(tableName), ID, blob);
        return ID;
    };
    // The table must exist before record can put blobs into it. Nothing does the same for 1390, so
    // the record that names it points to a missing table.
    chk_db(dm.ADOConnection1, QStringLiteral("1400"));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        noise(8, 8).save(&buffer, "JPEG");
    }
    // Serves three records: whole for good and occupied, cut in half for damaged.
    const QByteArray blob = PictureBlob::write(noise(4, 4));
    const qint32 good = record("1400", blob);
    const qint32 missing = record("1400", QByteArray());
    // The bare JPEG bytes, without the blob format around them.
    const qint32 plainFile = record("1400", jpeg);
    const qint32 damaged = record("1400", blob.left(blob.size() / 2));
    const qint32 notAYear = record("old pictures", QByteArray());
    const qint32 noTable = record("1390", QByteArray());
    const qint32 occupied = record("1400", blob);
    const QString target = path("export");
    QDir().mkpath(target + QStringLiteral("/1"));
    // The blob of this record is sound, but its export name is taken by a file with other content.
    // It must be skipped and the file left alone, unlike a file with the same content, which
    // counts as already there.
    writeFile(target + QStringLiteral("/1/") + QString::number(occupied) + QStringLiteral(".png"), "mine");

    const CliRun run = cli({QStringLiteral("export-pictures"), archive, target});
    EXPECT_EQ(run.status, 1);
    for (const qint32 ID : {missing, plainFile, damaged, notAYear, noTable, occupied})
        EXPECT_TRUE(run.errors.contains(QStringLiteral("skipped picture %1 of customer 1").arg(ID)))
            << ID << run.errors.toStdString();
    // Of the 7 records only good is exported. One skipped record does not stop the export, but it
    // does make the status 1.
    EXPECT_TRUE(run.output.contains(QStringLiteral("exported 1 of 7"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("skipped 6"))) << run.output.toStdString();
    // entryList sorts by name, which matches the order of the numbers here because they have one
    // digit each.
    EXPECT_EQ(QDir(target + QStringLiteral("/1")).entryList(QDir::Files),
              (QStringList{QString::number(good) + ".png", QString::number(occupied) + ".png"}));
    EXPECT_EQ(fileBytes(target + QStringLiteral("/1/") + QString::number(occupied) + QStringLiteral(".png")),
              "mine");
    Statement table(dm.ADOConnection1, SqlDialect::tableExists(dm.ADOConnection1.engine()));
    table.bind({{QStringLiteral("P1"), QStringLiteral("1390")}});
    EXPECT_FALSE(table.step()) << "exporting created a table";
}

TEST_P(PictureCommandsTest, WrongUseAndFailuresFileNothing) {
    ASSERT_TRUE(noise(3, 3).save(path("ok.png")));
    writeFile(path("text.png"), "not a picture");
    // The length is given because the literal holds raw bytes, not text. The file starts like a
    // JPEG and goes on with 2000 bytes of filler.
    writeFile(path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(2000, 'x'));
    const QByteArray heic = heifEncoded(noise(16, 16));
    ASSERT_FALSE(heic.isEmpty());
    writeFile(path("cut.heic"), heic.first(heic.size() / 2));
    // Unlike the files above, these are meant to be well-formed PNGs whose sizes are the obstacle.
    ASSERT_TRUE(writeFlatPng(path("wide.png"), kOversizedPictures[0]));
    ASSERT_TRUE(writeFlatPng(path("huge.png"), kOversizedPictures[1]));
    const QString ok = path("ok.png");
    struct Case {
        QStringList args;
        int status;
    };
    // Status 2 covers arguments that are wrong in themselves: a missing description, a customer of
    // "one" or 0, a description of blanks only. Status 1 covers well-formed requests that fail on
    // what they name, such as an unknown customer, a missing archive, or an export target that is
    // a file instead of a folder.
    const std::vector<Case> cases = {
        {{"add-picture", archive, "1", ok}, 2},
        {{"add-picture", archive, "one", ok, "d"}, 2},
        {{"add-picture", archive, "0", ok, "d"}, 2},
        {{"add-picture", archive, "1", ok, " \t "}, 2},
        {{"add-picture", archive, "1", path("missing.png"), "d"}, 1},
        {{"add-picture", archive, "1", path("text.png"), "d"}, 1},
        {{"add-picture", archive, "1", path("broken.jpg"), "d"}, 1},
        {{"add-picture", archive, "1", path("cut.heic"), "d"}, 1},
        {{"add-picture", archive, "1", path("wide.png"), "d"}, 1},
        {{"add-picture", archive, "1", path("huge.png"), "d"}, 1},
        {{"add-picture", archive, "99", ok, "d"}, 1},
        {{"add-picture", path("missing.mdb"), "1", ok, "d"}, 1},
        {{"export-pictures", archive}, 2},
        {{"export-pictures", path("missing.mdb"), path("out")}, 1},
        {{"export-pictures", archive, path("ok.png")}, 1},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.errors.isEmpty()) << c.args.join(' ').toStdString();
    }
    for (const char* file : {"text.png", "broken.jpg", "cut.heic"})
        EXPECT_TRUE(cli({"add-picture", archive, "1", path(file), "d"})
                        .errors.contains(path(file) + " holds no picture, or one too large for the archive"))
            << file;
    // Checked once after all cases, since a single filed record from any of them would show here.
    // A failed export leaves no target folder behind, and naming a missing archive does not create
    // it.
    EXPECT_TRUE(imageInfo("ID").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("out")));
    EXPECT_FALSE(QFileInfo::exists(path("missing.mdb")));
}

INSTANTIATE_FOR_BOTH_ENGINES(PictureCommandsTest);

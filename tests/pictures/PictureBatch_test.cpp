#include "pictures/PictureBatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "database/ActivityLog.h"
#include "database/Statement.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureStore.h"
#include "support/ArchiveContent.h"
#include "support/EngineArchive.h"
#include "support/Pictures.h"

using namespace morvalen;

namespace {

// Files before the stop asked for after a number of them.
class StopAfter final : public BatchProgress {
public:
    explicit StopAfter(int files) : files_(files) {}

    void filing(const QString& path, int number, int count) override {
        reported << QStringLiteral("%1/%2 %3").arg(number).arg(count).arg(QFileInfo(path).fileName());
    }
    bool stopRequested() override { return reported.size() >= files_; }

    QStringList reported;

private:
    int files_;
};

// A PNG whose header names a picture wider than the archive takes; its few bytes decode to nothing.
QByteArray tooWidePng() {
    return pictureFileOf(plainPicture(Qt::gray, QSize(70000, 1)));
}

// Two customers on either engine, and a visit's photos on disk.
class PictureBatchTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        QDir(dir.path()).mkpath(u"visit/sub"_qs);
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        openArchive(connection, archive->name());
        customer = static_cast<qint32>(addCustomer(connection, u"نام"_qs, u"فاميل"_qs, {}, {}));
        other = static_cast<qint32>(addCustomer(connection, u"ديگر"_qs, u"فاميل"_qs, {}, {}));
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    BatchOutcome fileFor(qint32 id, const QStringList& named, const QString& description = {},
                         int stopAfter = 1000) {
        StopAfter progress(stopAfter);
        const BatchOutcome outcome = fileBatch(
            connection, {id, description, u"1403/05/12"_qs, u"1403"_qs, picturesIn(named)}, progress);
        reported = progress.reported;
        return outcome;
    }

    // Each record of the customer as "date description", in filing order.
    QStringList recordsOf(qint32 id) {
        Statement query(connection,
                        u"select DDate, Description from Image_info where Radif_Customer=? order by ID"_qs);
        query.bind(1, id);
        QStringList records;
        while (query.step())
            records << query.value(0).toString() + u' ' + query.value(1).toString();
        return records;
    }

    // The pictures that the activity log says were added for the customer, in order.
    QList<qint32> addedInLog(qint32 id) {
        QList<qint32> added;
        for (const ActivityLine& line : readActivity(connection, {id}))
            if (line.activity == Activity::Add && line.record.pictureId)
                added << static_cast<qint32>(*line.record.pictureId);
        return added;
    }

    std::unique_ptr<EngineArchive> archive;
    DatabaseConnection connection;
    QTemporaryDir dir;
    qint32 customer = 0;
    qint32 other = 0;
    QStringList reported;
};

QStringList names(const QList<SkippedFile>& skipped) {
    QStringList list;
    for (const SkippedFile& file : skipped)
        list << QFileInfo(file.path).fileName() + u' ' + QString::number(static_cast<int>(file.reason));
    return list;
}

QString skipped(const char* name, SkipReason reason) {
    return QString::fromUtf8(name) + u' ' + QString::number(static_cast<int>(reason));
}

}  // namespace

// A folder with sub-folders and other files, named files among them, files filed before for this
// customer and for another: each file is filed or listed with its reason, in order, and nothing else
// is touched.
TEST_P(PictureBatchTest, FilesEveryPictureAndListsEachFileItSkipsWithItsReason) {
    const QByteArray red = pictureFileOf(plainPicture(Qt::red), "jpeg");
    const QByteArray filedBefore = pictureFileOf(plainPicture(Qt::green));
    const QByteArray othersCopy = pictureFileOf(plainPicture(Qt::yellow));
    writeFile(file(u"visit/a.jpg"_qs), red);
    writeFile(file(u"visit/again.jpg"_qs), red);
    writeFile(file(u"visit/b.png"_qs), pictureFileOf(plainPicture(Qt::blue)));
    writeFile(file(u"visit/broken.jpg"_qs), red.left(20));
    writeFile(file(u"visit/notes.txt"_qs), "not a picture");
    writeFile(file(u"visit/.thumbnail.jpg"_qs), "hidden");
    writeFile(file(u"visit/sub/c.png"_qs), pictureFileOf(plainPicture(Qt::cyan)));
    writeFile(file(u"visit/sub/wide.png"_qs), tooWidePng());
    writeFile(file(u"filed.png"_qs), filedBefore);
    writeFile(file(u"others.png"_qs), othersCopy);
    writeFile(file(u"garbage.jpg"_qs), noiseBytes(4000, 7));
    for (const auto& [id, bytes] : {std::pair{customer, filedBefore}, std::pair{other, othersCopy}}) {
        const StoredPicture stored = PictureStore::fromFileBytes(bytes, PictureStore::digestOf(bytes));
        addPicture(connection, {id, u"1402/01/01"_qs, u"1402"_qs, u"قبلي"_qs, stored.blob, stored.preview,
                                stored.digest});
    }
    const auto othersBefore = recordsOf(other);

    const BatchOutcome outcome =
        fileFor(customer, {file(u"visit"_qs), file(u"filed.png"_qs), file(u"others.png"_qs),
                           file(u"garbage.jpg"_qs), file(u"missing.jpg"_qs)});

    EXPECT_EQ(names(outcome.skipped),
              (QStringList{
                  skipped("again.jpg", SkipReason::Duplicate), skipped("broken.jpg", SkipReason::NotAPicture),
                  skipped("wide.png", SkipReason::TooLarge), skipped("filed.png", SkipReason::Duplicate),
                  skipped("garbage.jpg", SkipReason::NotAPicture),
                  skipped("missing.jpg", SkipReason::Unreadable)}));
    EXPECT_TRUE(outcome.anyFault());
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.filed.size(), 4);
    EXPECT_EQ(recordsOf(customer),
              (QStringList{u"1402/01/01 قبلي"_qs, u"1403/05/12 a.jpg"_qs, u"1403/05/12 b.png"_qs,
                           u"1403/05/12 c.png"_qs, u"1403/05/12 others.png"_qs}));
    EXPECT_EQ(recordsOf(other), othersBefore);
    EXPECT_EQ(reported.size(), 10);
    EXPECT_EQ(reported.first(), u"1/10 a.jpg"_qs);
    // The file is kept as it was, with its preview.
    EXPECT_EQ(PictureBlob::originalFileOf(ReadPictureBlob(connection, u"1403"_qs, outcome.filed.first())),
              QByteArrayView(red));
    EXPECT_TRUE(ReadPreview(connection, outcome.filed.first()).has_value());
}

// A stop asked for half way: the files before it are filed, none after it is tried, and the filing
// that follows files the rest and takes the first ones for duplicates.
TEST_P(PictureBatchTest, AStopKeepsWhatWasFiledAndTriesNothingAfterIt) {
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        files << file(u"%1.png"_qs.arg(i));
        writeFile(files.last(), pictureFileOf(plainPicture(QColor(40 * i, 0, 0))));
    }

    const BatchOutcome stopped = fileFor(customer, files, u"بعد از درمان"_qs, 2);

    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.filed.size(), 2);
    EXPECT_TRUE(stopped.skipped.isEmpty());
    EXPECT_EQ(recordsOf(customer),
              (QStringList{u"1403/05/12 بعد از درمان"_qs, u"1403/05/12 بعد از درمان"_qs}));

    const BatchOutcome rest = fileFor(customer, files, u"بعد از درمان"_qs);

    EXPECT_EQ(rest.filed.size(), 2);
    EXPECT_EQ(names(rest.skipped), (QStringList{skipped("0.png", SkipReason::Duplicate),
                                                skipped("1.png", SkipReason::Duplicate)}));
    EXPECT_FALSE(rest.anyFault());
    EXPECT_EQ(recordsOf(customer).size(), 4);
    // Each picture filed has its line; a duplicate skipped has none.
    EXPECT_EQ(addedInLog(customer), stopped.filed + rest.filed);
}

// A customer deleted by another program: the file under way and every later one are listed, none filed.
TEST_P(PictureBatchTest, ACustomerDeletedMeanwhileTakesNoFile) {
    const QStringList files{file(u"a.png"_qs), file(u"b.png"_qs)};
    writeFile(files[0], pictureFileOf(plainPicture(Qt::red)));
    writeFile(files[1], pictureFileOf(plainPicture(Qt::blue)));
    connection.Execute(u"delete from Customer where id=%1"_qs.arg(customer));

    const BatchOutcome outcome = fileFor(customer, files);

    EXPECT_TRUE(outcome.filed.isEmpty());
    EXPECT_EQ(names(outcome.skipped), (QStringList{skipped("a.png", SkipReason::CustomerGone),
                                                   skipped("b.png", SkipReason::CustomerGone)}));
    EXPECT_TRUE(recordsOf(customer).isEmpty());
}

INSTANTIATE_FOR_BOTH_ENGINES(PictureBatchTest);

/*
 * Drives PictureList over an archive with two customers, on both engines, and checks what it works
 * through: the rows of dm.Query_imageinfo, the fields of the session and the dialogs shown. A test
 * fills the list with View or Search, moves the query's current row itself, and then asks the list
 * to preview, modify, delete or move that row. Pictures are plain colours, so one pixel tells
 * whose picture was read. Later tests add records to those of SetUp and rely on the IDs following
 * the order of filing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "customers/CustomerList.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PictureList.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureWorkers.h"
#include "session/SessionValues.h"
#include "support/Customers.h"
#include "support/EngineArchive.h"
#include "support/ScriptedDialogs.h"
#include "support/WildcardTexts.h"

using namespace morvalen;

namespace {

QImage pictureOf(QRgb colour) {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The tests compare the colour of such a picture exactly after it is read back, unlike that of a
// preview.
QByteArray blobOf(QRgb colour) {
    return PictureBlob::write(pictureOf(colour));
}

// Of the stored preview shown, a JPEG: its colour to the nearest 16 steps.
QRgb shownPreviewColour(const std::optional<ListedPicture>& listed) {
    // Zero stands for no record or no preview. It cannot be mistaken for a colour, since qRgb sets
    // the alpha to 255.
    if (!listed || !listed->preview)
        return 0;
    const QRgb pixel = listed->preview->pixel(0, 0);
    // Levels from 232 to 247 all become 240: 237 + 8 is 245, which holds 15 whole steps of 16.
    // Test colours should be multiples of 16 or 8-step neighbours that round to the expected
    // value, and no level above 247 will do, because it would round to 256 and overflow the byte.
    const auto step = [](int level) { return (level + 8) / 16 * 16; };
    return qRgb(step(qRed(pixel)), step(qGreen(pixel)), step(qBlue(pixel)));
}

// Runs once on an archive file and once on a server archive.
class PictureListTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test meets an archive
        // that was never opened.
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        dm.OpenDataBase(archive->location(), archive->folder().Path_DB());
        shop = static_cast<qint32>(addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {}, {}));
        other = static_cast<qint32>(addCustomer(dm, QStringLiteral("سارا"), QStringLiteral("محمدي"), {}, {}));
        // Filed in this order the records get IDs 1 to 4: 1, 2 and 4 belong to shop, 3 to other.
        // Several tests name these numbers, so a new record belongs after them.
        file(shop, QStringLiteral("1399/12/29"), QStringLiteral("1399"), QStringLiteral("عکس يادگاري"),
             qRgb(255, 0, 0));
        file(shop, QStringLiteral("1400/01/05"), QStringLiteral("1400"), QStringLiteral("کارت ملی"),
             qRgb(0, 255, 0));
        file(other, QStringLiteral("1400/02/10"), QStringLiteral("1400"), QStringLiteral("it's a receipt"),
             qRgb(0, 0, 255));
        file(shop, QStringLiteral("1400/03/01"), QStringLiteral("1400"), QStringLiteral("قبض"),
             qRgb(9, 9, 9));
        session.ID_Customer = shop;
    }

    qint32 file(qint32 customer, const QString& date, const QString& year, const QString& description,
                QRgb colour) {
        return addPicture(dm.ADOConnection1, {customer, date, year, description, blobOf(colour)});
    }

    // Reads the rows by number, from 0, without stepping the query, whereas RecNo counts from 1.
    // Sorting makes the result independent of the list's order, so expected lists must be written
    // in sorted order too.
    QStringList listedDescriptions() {
        QStringList descriptions;
        Query& list = dm.Query_imageinfo;
        for (int row = 0; row < list.RecordCount(); ++row)
            descriptions << list.valueAt(row, list.FieldIndex(QStringLiteral("Description"))).toString();
        descriptions.sort();
        return descriptions;
    }

    // These records have no stored preview: the colour of the full picture.
    QRgb previewColour(PictureList& list) {
        // LoadImage also sets session.ID_info to the current record, which tests check after
        // calling this. The result() call blocks until the decode has ended; no record and an
        // unreadable picture both give 0.
        const std::optional<ListedPicture> listed = list.LoadImage();
        const std::optional<QImage> picture = listed ? listed->full.decoded().result() : std::nullopt;
        return picture ? picture->pixel(0, 0) : 0;
    }

    // A pointer, because the archive can be made only once SetUp has checked for the engine. It is
    // declared before dm so that dm is destroyed first.
    std::unique_ptr<EngineArchive> archive;
    TDM dm{TempProgramFolder::databasePassword()};
    SessionValues session;
    ScriptedDialogs dialogs;
    qint32 shop = 0;
    qint32 other = 0;
};

}  // namespace

TEST_P(PictureListTest, ListsTheCustomersRecordsAndPreviewsTheCurrentOne) {
    PictureList list(dm, session, dialogs);
    list.View();
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 3);
    EXPECT_EQ(previewColour(list), qRgb(255, 0, 0));
    EXPECT_EQ(session.ID_info, 1);
    // The list is not told of the move: the next LoadImage picks up the query's current row.
    dm.Query_imageinfo.Next();
    EXPECT_EQ(previewColour(list), qRgb(0, 255, 0));
    EXPECT_EQ(session.ID_info, 2);

    // No customer has this number, so the list is empty. Each action must then decline quietly,
    // and Delete must not even ask.
    session.ID_Customer = 99;
    list.View();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.LoadImage());
    EXPECT_FALSE(list.prepareModify());
    EXPECT_FALSE(list.Delete());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_P(PictureListTest, SearchesDatesThenDescriptionsOfEveryCustomer) {
    // A description that begins like another record's date: only the date is found.
    file(other, QStringLiteral("1400/04/04"), QStringLiteral("1400"), QStringLiteral("1399 تولد"),
         qRgb(1, 1, 1));
    PictureList list(dm, session, dialogs);
    struct Case {
        QString typed;
        QStringList descriptions;
    };
    // Dates are tried first, and descriptions only when no date matches: typed 1399 finds the
    // record of 1399/12/29 but not the description beginning with 1399, which "1399 ت" does find.
    // Surrounding spaces are dropped, Persian digits match Latin ones, and the Arabic and Persian
    // forms of ye and kaf match each other. Texts match from their beginning, so "ملی" does not
    // find "کارت ملی".
    const Case cases[] = {
        {QStringLiteral("1400/"),
         {QStringLiteral("1399 تولد"), QStringLiteral("it's a receipt"), QStringLiteral("قبض"),
          QStringLiteral("کارت ملی")}},
        {QStringLiteral(" ۱۳۹۹ "), {QStringLiteral("عکس يادگاري")}},
        {QStringLiteral("عکس یادگاری"), {QStringLiteral("عکس يادگاري")}},
        {QStringLiteral("كارت"), {QStringLiteral("کارت ملی")}},
        {QStringLiteral("it's"), {QStringLiteral("it's a receipt")}},
        {QStringLiteral("ملی"), {}},
        {QStringLiteral("1399 ت"), {QStringLiteral("1399 تولد")}},
    };
    for (const Case& c : cases) {
        list.Search(c.typed);
        EXPECT_EQ(listedDescriptions(), c.descriptions) << c.typed.toStdString();
    }
    // An empty search lists the records of both customers: four from SetUp and the one added
    // above.
    list.Search(QString());
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 5);
}

TEST_P(PictureListTest, SearchMatchesWildcardsAsTyped) {
    // These are filed for other while the session's customer is shop, so they are found only
    // because a search covers every customer.
    for (const QString& description : wildcardtexts::stored)
        file(other, QStringLiteral("1400/05/05"), QStringLiteral("1400"), description, qRgb(1, 1, 1));
    PictureList list(dm, session, dialogs);
    for (const wildcardtexts::Search& search : wildcardtexts::searches) {
        list.Search(search.typed);
        EXPECT_EQ(listedDescriptions(), search.found) << search.typed.toStdString();
    }
}

TEST_P(PictureListTest, ModifyFromASearchComesBackToTheCustomersListAtTheSameRow) {
    PictureList list(dm, session, dialogs);
    list.Search(QStringLiteral("1400"));
    // The search finds records 2, 3 and 4, which belong to both customers. What has to survive the
    // return to the customer's own list is the row number, 2.
    dm.Query_imageinfo.setRecNo(2);
    const std::optional<PictureList::Modification> modification = list.prepareModify();
    ASSERT_TRUE(modification);
    // 2 is the mode in which PictureEditor modifies a record instead of filing a new one.
    EXPECT_EQ(session.Flag2, 2);
    EXPECT_EQ(modification->description,
              dm.Query_imageinfo.FieldByName(QStringLiteral("Description")).toString());
    EXPECT_TRUE(PictureBlob::read(modification->blob));
    list.afterModify();
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 3);
    EXPECT_EQ(dm.Query_imageinfo.RecNo(), 2);
}

// A record whose stored table name is not a year has no picture to read: the preview and the editor
// tell the operator instead of failing silently, and the other records read as before.
TEST_P(PictureListTest, ARecordWhoseTableIsNotAYearIsReportedOnPreviewAndModify) {
    // Inserted with plain SQL so that the row stands alone, with no picture stored for it.
    dm.ADOConnection1.Execute(
        QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName, Description) "
                       "values(%1, '1390/01/01', 'old pictures', 'قديمي')")
            .arg(shop));
    PictureList list(dm, session, dialogs);
    list.View();
    // The new record comes last although its date, 1390/01/01, is the earliest, so the list does
    // not run by date.
    dm.Query_imageinfo.Last();
    EXPECT_FALSE(list.LoadImage());
    EXPECT_FALSE(list.prepareModify());
    EXPECT_EQ(dialogs.shown, QStringList(2, QStringLiteral("خطا در خواندن عکس")));

    // Cleared so that the last check sees only dialogs raised by the good record.
    dialogs.shown.clear();
    dm.Query_imageinfo.First();
    EXPECT_EQ(previewColour(list), qRgb(255, 0, 0));
    EXPECT_TRUE(list.prepareModify());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_P(PictureListTest, DeleteAsksAndReturnsToTheRowNumberOrTheFirstRow) {
    PictureList list(dm, session, dialogs);
    list.View();
    dm.Query_imageinfo.Last();
    // The operator declines: nothing is deleted, and the question is the dialog whose icon is
    // checked.
    dialogs.answerNext(false);
    EXPECT_FALSE(list.Delete());
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 3);
    EXPECT_EQ(dialogs.icons.back(), DialogIcon::Error);

    // Row 3, record 4, is deleted. Two rows remain, so there is no row 3 to return to and the list
    // goes to row 1.
    dialogs.answerNext(true);
    EXPECT_TRUE(list.Delete());
    EXPECT_EQ(dm.Query_imageinfo.RecordCount(), 2);
    EXPECT_EQ(dm.Query_imageinfo.RecNo(), 1);
    // The blob goes along with the row, here the one stored under 1400 for ID 4.
    EXPECT_TRUE(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1400"), 4).isEmpty());

    // Now row 2 of 2 goes, which leaves only record 1, the red one.
    dm.Query_imageinfo.Last();
    dialogs.answerNext(true);
    list.Delete();
    EXPECT_EQ(dm.Query_imageinfo.RecNo(), 1);
    EXPECT_EQ(previewColour(list), qRgb(255, 0, 0));
}

// The previews of the rows beside the shown one are decoded ahead; a preview replaced meanwhile, as by
// another workstation's modify, shows as it is now.
TEST_P(PictureListTest, SteppingShowsEachRecordsPreviewAsItIsNow) {
    const QRgb colours[] = {qRgb(240, 0, 0), qRgb(0, 240, 0), qRgb(0, 0, 240)};
    const qint32 shopRecords[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        StorePreview(dm.ADOConnection1, shopRecords[i], PicturePreview::make(pictureOf(colours[i])));
    PictureList list(dm, session, dialogs);
    list.View();
    Query& rows = dm.Query_imageinfo;
    EXPECT_EQ(shownPreviewColour(list.LoadImage()), colours[0]);
    rows.Next();
    EXPECT_EQ(shownPreviewColour(list.LoadImage()), colours[1]);
    rows.Prior();
    EXPECT_EQ(shownPreviewColour(list.LoadImage()), colours[0]);
    rows.Next();
    EXPECT_EQ(shownPreviewColour(list.LoadImage()), colours[1]);

    const QRgb replaced = qRgb(240, 240, 0);
    // Record 2 is shown at this point, so the old preview of record 4, the row below, may already
    // have been decoded. The step down must not show that copy.
    StorePreview(dm.ADOConnection1, 4, PicturePreview::make(pictureOf(replaced)));
    rows.Next();
    EXPECT_EQ(shownPreviewColour(list.LoadImage()), replaced);
    EXPECT_EQ(session.ID_info, 4);
}

// A step to the row above or below only paints: that row's preview was decoded ahead on the workers, as
// the rows beside it are then. Only a jump decodes on the window's thread, the row jumped to.
TEST_P(PictureListTest, DecodesTheNeighboursPreviewsAheadSoThatAStepOnlyPaints) {
    file(shop, QStringLiteral("1400/04/01"), QStringLiteral("1400"), QStringLiteral("چهارم"), qRgb(1, 1, 1));
    file(shop, QStringLiteral("1400/05/01"), QStringLiteral("1400"), QStringLiteral("پنجم"), qRgb(2, 2, 2));
    const qint32 shopRecords[] = {1, 2, 4, 5, 6};
    // The decoder is given bytes and no row number, so the bytes identify the row. This works only
    // while each preview's colour, red from 40 to 200 here, encodes to different bytes.
    std::map<QByteArray, int> rowOfPreview;
    for (int row = 1; row <= 5; ++row) {
        const StoredPreview preview = PicturePreview::make(pictureOf(qRgb(40 * row, 0, 0)));
        StorePreview(dm.ADOConnection1, shopRecords[row - 1], preview);
        rowOfPreview[preview.bytes] = row;
    }
    // The decoder below runs on worker threads as well as this one, so both sets are guarded. They
    // are declared before the list, and so outlive it.
    std::mutex decodesLock;
    std::set<int> decodedHere;
    std::set<int> decodedAhead;
    const QThread* windowThread = QThread::currentThread();
    // The last argument replaces the preview decoder: this one notes the row and the kind of
    // thread, then decodes as usual. Bytes that belong to no row make at() throw.
    PictureList list(dm, session, dialogs, [&](QByteArrayView bytes) {
        const std::lock_guard<std::mutex> hold(decodesLock);
        const int row = rowOfPreview.at(bytes.toByteArray());
        (QThread::currentThread() == windowThread ? decodedHere : decodedAhead).insert(row);
        return PicturePreview::read(bytes);
    });
    Query& rows = dm.Query_imageinfo;
    struct Step {
        const char* move;
        std::function<void()> go;
        std::set<int> here;
        std::set<int> ahead;
    };
    // The list keeps the shown row and its two neighbours. On row 3 it holds 2, 3 and 4, so the
    // step up to row 2 has to decode row 1 again, though it was shown at the start. A jump to row
    // 5 finds nothing kept for it and decodes 5 here and 4 ahead; the step up to 4 then needs only
    // 3.
    const Step steps[] = {
        {"open on the first row", [&] { list.View(); }, {1}, {2}},
        {"down", [&] { rows.Next(); }, {}, {3}},
        {"down", [&] { rows.Next(); }, {}, {4}},
        {"up", [&] { rows.Prior(); }, {}, {1}},
        {"to the last row", [&] { rows.Last(); }, {5}, {4}},
        {"up", [&] { rows.Prior(); }, {}, {3}},
        {"to the first row", [&] { rows.First(); }, {1}, {2}},
    };
    for (const Step& step : steps) {
        step.go();
        const std::optional<ListedPicture> listed = list.LoadImage();
        ASSERT_TRUE(listed && listed->preview) << step.move;
        // Decoding ahead may still be running when LoadImage returns, so the sets are complete
        // only after the workers are done.
        pictureWorkers().waitForDone();
        const std::lock_guard<std::mutex> hold(decodesLock);
        EXPECT_EQ(decodedHere, step.here) << step.move << " to row " << rows.RecNo();
        EXPECT_EQ(decodedAhead, step.ahead) << step.move << " to row " << rows.RecNo();
        // Each step is checked for its own decodes alone, not for those of earlier steps.
        decodedHere.clear();
        decodedAhead.clear();
    }
}

// Another program deletes the picture or the customer between the choice of a move and the move: it is
// reported, and nothing moves.
TEST_P(PictureListTest, AMoveOfOrToSomethingGoneIsReportedAndMovesNothing) {
    // Uses a query of its own, so the list's rows and current row stay as they are. Ordering by ID
    // makes two results comparable entry by entry.
    const auto owners = [&] {
        QStringList owned;
        Query& records = dm.Query_temp1;
        records.Close();
        records.SQL.clear();
        records.SQL << QStringLiteral("select * from Image_info order by ID");
        records.Open();
        for (int row = 0; row < records.RecordCount(); ++row)
            owned << records.valueAt(row, records.FieldIndex(QStringLiteral("Radif_Customer"))).toString();
        return owned;
    };
    // The deletions add up, because both cases share one archive. Row 2 is record 2 in the first
    // case and record 4 in the second, once record 2 is gone.
    const struct {
        const char* what;
        QString deletion;
        QString shown;
    } cases[] = {
        {"the picture", QStringLiteral("delete from Image_info where ID=2"), kPictureGone},
        {"the customer", QStringLiteral("delete from Customer where id=%1").arg(other), kCustomerGone},
    };
    PictureList list(dm, session, dialogs);
    for (const auto& gone : cases) {
        SCOPED_TRACE(gone.what);
        dialogs.shown.clear();
        list.View();
        dm.Query_imageinfo.setRecNo(2);
        // prepareMove gives the customer who owns the picture now. The deletion follows it, so
        // Move itself has to notice that something is gone.
        EXPECT_EQ(list.prepareMove(), shop);
        dm.ADOConnection1.Execute(gone.deletion);
        // Taken after the deletion, so that the comparison shows only what Move does.
        const QStringList before = owners();
        list.Move(other);
        EXPECT_EQ(dialogs.shown, QStringList{gone.shown});
        EXPECT_EQ(owners(), before);
        EXPECT_EQ(dm.Query_imageinfo.RecNo(), 2);
    }
}

// A TEST_P suite runs only once it is instantiated; this gives GetParam() its engines.
INSTANTIATE_FOR_BOTH_ENGINES(PictureListTest);

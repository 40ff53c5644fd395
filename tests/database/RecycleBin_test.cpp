/*
 * Tests the recycle bin for pictures and customers on both engines: deleting, listing, restoring
 * and purging. Deleted items leave the live tables but stay in the bin under their old IDs until
 * they are restored or purged. The tests take the live content before a deletion and compare it
 * after the restore, so whatever a restore loses or alters shows up as a difference. Restoring a
 * picture also brings back its customer if that one is in the bin.
 */
#include "database/RecycleBin.h"

#include <gtest/gtest.h>

#include "database/DatabaseError.h"
#include "database/PictureOwners.h"
#include "support/ArchiveContent.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

// Two customers with mobile numbers of their own, the first with two pictures, on either engine.
class RecycleBinTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        openArchive(connection, archive->name());
        first = addCustomer(connection, u"مريم"_qs, u"رضایی"_qs, {}, u"09121111111"_qs);
        second = addCustomer(connection, u"علی"_qs, u"کریمی"_qs, {}, u"09122222222"_qs);
        // This picture has a preview and the one after it has none, so Picture_preview must be
        // empty once this one is deleted.
        picture = addPicture(connection, {qint32(first),
                                          u"1401/05/06"_qs,
                                          u"1401"_qs,
                                          u"پیش"_qs,
                                          noiseBytes(300000, 1),
                                          {noiseBytes(900, 2), QSize(20, 10)}});
        addPicture(connection,
                   {qint32(first), u"1402/01/01"_qs, u"1402"_qs, u"پس"_qs, noiseBytes(5000, 3), {}});
    }

    std::map<QString, Rows> liveContent() const {
        std::map<QString, Rows> content = contentOf(archive->name());
        // The yearly tables' own row IDs are not the picture's: only their other columns must come back.
        for (auto& [table, rows] : content)
            if (isYearlyTableName(table))
                for (QVariantList& row : rows)
                    row.removeFirst();
        return content;
    }

    // binCustomer works inside a transaction that the caller opens and commits. If the assertion
    // fails, the helper returns before the commit.
    void binCustomerNow(qint64 id) {
        Transaction transaction(connection);
        ASSERT_TRUE(binCustomer(connection, id));
        transaction.commit();
    }

    std::unique_ptr<EngineArchive> archive;
    DatabaseConnection connection;
    qint64 first = 0;
    qint64 second = 0;
    qint32 picture = 0;
};

TEST_P(RecycleBinTest, ADeletedPictureLeavesEveryListAndComesBackWithTheSameBytes) {
    const std::map<QString, Rows> before = liveContent();

    DeletePicture(connection, picture, qint32(first), u"1401"_qs);

    const std::map<QString, Rows> binned = liveContent();
    // The customer's other picture, filed under 1402, is the one that stays.
    EXPECT_EQ(binned.at(u"Image_info"_qs).size(), 1u);
    EXPECT_TRUE(binned.at(u"1401"_qs).empty());
    EXPECT_TRUE(binned.at(u"Picture_preview"_qs).empty());
    const QList<BinnedItem> bin = binContents(connection);
    ASSERT_EQ(bin.size(), 1);
    EXPECT_EQ(bin[0].kind, BinnedItem::Kind::Picture);
    EXPECT_EQ(bin[0].id, picture);
    // The title is made of the picture's date and its description.
    EXPECT_EQ(bin[0].title, u"1401/05/06 پیش"_qs);
    EXPECT_EQ(binnedPreview(connection, picture), noiseBytes(900, 2));

    // The picture must return under its old ID, with its full bytes and its preview, for the
    // content to equal the first snapshot.
    EXPECT_EQ(restorePictureFromBin(connection, picture).id, picture);
    EXPECT_EQ(liveContent(), before);
    EXPECT_TRUE(binContents(connection).isEmpty());
}

TEST_P(RecycleBinTest, ACustomerComesBackWithItsIdAndAPictureBringsItsBinnedCustomerBack) {
    const std::map<QString, Rows> before = liveContent();
    DeletePicture(connection, picture, qint32(first), u"1401"_qs);
    // Only one picture is moved, since the other is already in the bin and belongs to no live
    // list. The emptied customer then goes to the bin as well.
    ASSERT_EQ(mergeCustomers(connection, first, second), 1);
    ASSERT_FALSE(binContents(connection).isEmpty());
    // The customer was binned after the picture and is listed before it.
    EXPECT_EQ(binContents(connection).first().kind, BinnedItem::Kind::Customer);

    // The merge's pictures stay with the customer they went to; the emptied customer comes back empty.
    EXPECT_EQ(restorePictureFromBin(connection, picture).id, picture);
    std::map<QString, Rows> expected = before;
    // The restored picture belongs to the first customer again, while the other one stays with the
    // second, who got it in the merge.
    for (QVariantList& record : expected[u"Image_info"_qs])
        if (record[0] != qint64(picture))
            record[1] = second;
    EXPECT_EQ(liveContent(), expected);
    EXPECT_TRUE(binContents(connection).isEmpty());
}

TEST_P(RecycleBinTest, ACustomerWhoseMobileWasTakenComesBackWithoutItAndSaysWho) {
    binCustomerNow(second);
    // The number is free while its owner is in the bin, so a new customer can take it.
    const qint64 taker = addCustomer(connection, u"سارا"_qs, u"نوری"_qs, {}, u"09122222222"_qs);

    const RestoredItem restored = restoreCustomerFromBin(connection, second);

    EXPECT_EQ(restored.id, second);
    EXPECT_EQ(restored.mobileTakenAway, u"09122222222"_qs);
    EXPECT_EQ(restored.mobileTakenBy, taker);
    const Rows customers = liveContent().at(u"Customer"_qs);
    EXPECT_EQ(customers.size(), 3u);
    // Column 5 is the mobile number and rows are in ID order: row 1 is the restored customer, now
    // without a number, and row 2 is the one who took it.
    EXPECT_EQ(customers[1][5].toString(), QString());
    EXPECT_EQ(customers[2][5].toString(), u"09122222222"_qs);
}

TEST_P(RecycleBinTest, TheBinIsPurgedAtItsAgeAndRestoringWhatIsGoneChangesNothing) {
    DeletePicture(connection, picture, qint32(first), u"1401"_qs);
    binCustomerNow(second);
    const QDateTime now = QDateTime::currentDateTime();

    // The time passed in is a cutoff: items binned before it are removed and counted. A cutoff 30
    // days back spares both fresh items, and one a minute ahead takes both, whatever fractions of
    // a second their times carry.
    EXPECT_EQ(purgeBin(connection, now.addDays(-30)), 0);
    EXPECT_EQ(binContents(connection).size(), 2);
    EXPECT_EQ(purgeBin(connection, now.addSecs(60)), 2);
    EXPECT_TRUE(binContents(connection).isEmpty());

    const std::map<QString, Rows> after = liveContent();
    // Purged items cannot be restored. Both calls must report that and leave the live content as
    // it was after the purge.
    EXPECT_THROW(restorePictureFromBin(connection, picture), RecordGone);
    EXPECT_THROW(restoreCustomerFromBin(connection, second), RecordGone);
    EXPECT_EQ(liveContent(), after);
}

INSTANTIATE_FOR_BOTH_ENGINES(RecycleBinTest);

}  // namespace

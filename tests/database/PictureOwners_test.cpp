/*
 * Tests moving a picture to another customer and merging one customer into another, on both
 * engines. Most tests read the whole archive as a map of tables to rows, apply the expected change
 * to that copy and compare it with the archive afterwards, so an unintended change in any table
 * read shows up. The last two tests let a second connection hold an open write transaction while a
 * thread with its own connection attempts the competing operation.
 */
#include "database/PictureOwners.h"

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <thread>

#include "database/DatabaseError.h"
#include "database/SqlDialect.h"
#include "support/ArchiveContent.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

// An archive of six customers, of whom the first two have pictures, on either engine.
class PictureOwnersTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        fillArchive(archive->name(), QStringLiteral("shop"));
        openArchive(connection, archive->name());
    }

    std::map<QString, Rows> content() const { return contentOf(archive->name()); }

    std::unique_ptr<EngineArchive> archive;
    DatabaseConnection connection;
};

// Position of the owning customer's ID in an Image_info row as contentOf returns it.
constexpr int kCustomerColumn = 1;

}  // namespace

TEST_P(PictureOwnersTest, MoveChangesTheRecordsCustomerAndNothingElse) {
    std::map<QString, Rows> expected = content();
    // Row 0 is picture 1, the one moved below; customer 5 had no pictures until then.
    expected[u"Image_info"_qs][0][kCustomerColumn] = qint64(5);

    movePicture(connection, 1, 5);

    EXPECT_EQ(content(), expected);
}

TEST_P(PictureOwnersTest, MergeGivesEveryPictureToTheOtherAndDeletesTheEmptiedCustomer) {
    // Customer 2 now owns two pictures, the one from fillArchive and this one, hence the 2
    // returned by the merge.
    addPicture(connection, {2, u"1402/01/01"_qs, u"1402"_qs, u"سوم"_qs, noiseBytes(700, 9), {}});
    std::map<QString, Rows> expected = content();
    for (QVariantList& record : expected[u"Image_info"_qs])
        if (record[kCustomerColumn] == qint64(2))
            record[kCustomerColumn] = qint64(1);
    // Rows are in ID order, so the second one is customer 2, the one merged away.
    expected[u"Customer"_qs].erase(expected[u"Customer"_qs].begin() + 1);

    EXPECT_EQ(mergeCustomers(connection, 2, 1), 2);

    EXPECT_EQ(content(), expected);
}

TEST_P(PictureOwnersTest, RefusedChangesChangeNothing) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a missing record moved", [&] { movePicture(connection, 99, 2); }},
        {"a record moved to a missing customer", [&] { movePicture(connection, 1, 99); }},
        {"a missing customer merged", [&] { mergeCustomers(connection, 99, 2); }},
        {"a customer merged into a missing one", [&] { mergeCustomers(connection, 1, 99); }},
        {"a customer merged into itself", [&] { mergeCustomers(connection, 1, 1); }},
    };
    const std::map<QString, Rows> before = content();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);

        EXPECT_THROW(test.change(), DatabaseError);

        EXPECT_EQ(content(), before);
        // A transaction left open by a failed change would carry over into the next case, since
        // all cases share this connection.
        EXPECT_FALSE(connection.inTransaction());
    }
}

// Another workstation files a picture for the customer being merged: the merge waits for it and takes it
// along, so no picture is left with the deleted customer. Whether the merge started before the filing
// committed or after, the outcome is the same.
TEST_P(PictureOwnersTest, PictureFiledDuringAMergeGoesWithTheOthers) {
    DatabaseConnection other;
    openArchive(other, archive->name());
    // The write transaction is opened before the thread starts and committed only after the wait,
    // so the filed picture is still uncommitted when the merge tries to begin.
    other.Execute(SqlDialect::beginWrite(other.engine()));
    other.Execute(
        u"insert into Image_info(Radif_Customer, DDate, TableName, Description) values(2, '1402/01/01', "
        u"'1402', 'x')"_qs);

    int moved = 0;
    // The merge gets its own connection, opened inside the thread, to act as a separate program
    // would.
    std::thread merge([&] {
        DatabaseConnection merging;
        openArchive(merging, archive->name());
        moved = mergeCustomers(merging, 2, 1);
    });
    // Gives the merge time to run into the open transaction. The result does not depend on the
    // length of the wait: a merge that starts late simply finds the picture committed.
    QTest::qWait(300);
    other.Execute(u"commit"_qs);
    merge.join();

    EXPECT_EQ(moved, 2);
    const std::map<QString, Rows> after = content();
    for (const QVariantList& record : after.at(u"Image_info"_qs))
        EXPECT_EQ(record[kCustomerColumn], qint64(1));
}

// A filing that waited for another program's deletion of its customer, which the customer list makes
// while it holds the picture records, finds the customer gone and files nothing.
TEST_P(PictureOwnersTest, PictureFiledForACustomerDeletedMeanwhileIsRefused) {
    // Customer 3 exists when this picture is prepared and is deleted below, before the filing can
    // go through.
    const NewPicture picture{3, u"1402/01/01"_qs, u"1402"_qs, u"x"_qs, noiseBytes(700, 9), {}};
    // The plain case first: a customer ID that was never there is refused at once, with no other
    // program involved.
    EXPECT_THROW(addPicture(connection, {99, u"1402/01/01"_qs, u"1402"_qs, u"x"_qs, {}, {}}), RecordGone);
    DatabaseConnection other;
    openArchive(other, archive->name());
    other.Execute(SqlDialect::beginWrite(other.engine()));
    // An empty text means that the engine needs no extra statement to hold the picture records.
    if (const QString hold = SqlDialect::holdPictureRecords(other.engine()); !hold.isEmpty())
        other.Execute(hold);
    other.Execute(u"delete from Customer where id=3"_qs);
    // The deletion is not committed yet, so this content still includes customer 3; the expected
    // content below therefore removes the third row itself.
    const std::map<QString, Rows> before = content();

    bool refused = false;
    std::thread filing([&] {
        DatabaseConnection filer;
        openArchive(filer, archive->name());
        try {
            addPicture(filer, picture);
        } catch (const RecordGone&) {
            refused = true;
        }
    });
    QTest::qWait(300);
    other.Execute(u"commit"_qs);
    filing.join();

    // Read only after the join, which makes the thread's write to this plain bool visible here.
    EXPECT_TRUE(refused);
    std::map<QString, Rows> expected = before;
    expected[u"Customer"_qs].erase(expected[u"Customer"_qs].begin() + 2);
    EXPECT_EQ(content(), expected);
}

INSTANTIATE_FOR_BOTH_ENGINES(PictureOwnersTest);

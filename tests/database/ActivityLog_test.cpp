/*
 * Makes changes to an archive through the database functions and reads the activity log back to
 * check what was written. The fixture fills an archive, opens it and empties the log, so the line
 * counts start from zero. The tests cover both directions of the bond between a change and its
 * line: a failed change leaves no line, and a line that cannot be written undoes the change. The
 * rest check that a line cannot be altered, and how lines are pruned and filtered. Each test runs
 * once per engine.
 */
#include "database/ActivityLog.h"

#include <gtest/gtest.h>

#include <functional>

#include "database/CustomerRecords.h"
#include "database/DatabaseError.h"
#include "database/PictureOwners.h"
#include "database/RecycleBin.h"
#include "database/Workstation.h"
#include "support/ArchiveContent.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

// An archive of six customers, of whom the first two have pictures (records 1 and 2), on either engine, with
// an empty log.
class ActivityLogTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // Comes first, so that nothing is created for an engine that is not available.
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        fillArchive(archive->name(), QStringLiteral("shop"));
        openArchive(connection, archive->name());
        // Filling the archive may have logged its own changes. Deleting lines is allowed; it is
        // updating them that the archive refuses.
        execute(u"delete from activity_log"_qs);
    }

    std::vector<ActivityLine> lines() { return readActivity(connection, {}); }

    void binCustomerNow(qint64 id) {
        Transaction transaction(connection);
        binCustomer(connection, id);
        transaction.commit();
    }

    void execute(const QString& sql) {
        Statement statement(connection, sql);
        statement.step();
    }

    // A line written as if at the moment, as the program of that day would have.
    void writeLineAt(const QString& moment, Activity activity, qint64 customer) {
        // 'u' and 'c' are literals, so the three placeholders are moment, action and customer,
        // bound as 1, 2 and 3. Callers pass the moment as UTC text with milliseconds.
        Statement insert(connection,
                         u"insert into activity_log(moment, os_user, computer, action, "
                         u"customer_id) values(?, 'u', 'c', ?, ?)"_qs);
        insert.bind(1, moment);
        insert.bind(2, activityWord(activity));
        insert.bind(3, customer);
        insert.step();
    }

    // Declared before the connection and so destroyed after it: the connection is gone before the
    // archive is.
    std::unique_ptr<EngineArchive> archive;
    DatabaseConnection connection;
};

const CustomerFields kFields = {u"سارا"_qs, u"احمدی"_qs, u"021"_qs, u"09120000000"_qs};

// A missing id equals only another missing id, so a line that names a picture where none is
// expected does not match.
bool sameRecord(const TouchedRecord& a, const TouchedRecord& b) {
    return a.customerId == b.customerId && a.pictureId == b.pictureId && a.fromCustomerId == b.fromCustomerId;
}

}  // namespace

// Cases run in turn, each on what the ones before left: a change of several records writes a line for each.
TEST_P(ActivityLogTest, EveryChangeWritesItsLinesNamingTheRecordsWhoAndWhen) {
    using Line = std::pair<Activity, TouchedRecord>;
    // Each expected record reads customer, picture, customer it came from. The archive starts with
    // customers 1 to 6 and pictures 1 and 2, so the added ones become 7 and 3; moving picture 3
    // from customer 3 to 5 gives {5, 3, 3}. Reordering the cases would change these numbers and
    // what the bin holds.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<Line> written;
    } cases[] = {
        {"a customer added", [&] { insertCustomer(connection, kFields); }, {{Activity::Add, {7}}}},
        {"a customer changed", [&] { updateCustomer(connection, 3, kFields); }, {{Activity::Change, {3}}}},
        {"a picture added",
         [&] {
             addPicture(connection, {3, u"1401/01/01"_qs, u"1401"_qs, u"d"_qs, noiseBytes(100, 3), {}});
         },
         {{Activity::Add, {3, 3}}}},
        {"a picture changed",
         [&] {
             modifyPicture(connection, {3, 3, u"1401"_qs, u"1401/01/02"_qs, u"e"_qs, noiseBytes(100, 4), {}});
         },
         {{Activity::Change, {3, 3}}}},
        {"a picture moved", [&] { movePicture(connection, 3, 5); }, {{Activity::Move, {5, 3, 3}}}},
        {"a customer deleted", [&] { binCustomerNow(6); }, {{Activity::Delete, {6}}}},
        {"a customer restored", [&] { restoreCustomerFromBin(connection, 6); }, {{Activity::Restore, {6}}}},
        {"a picture deleted",
         [&] { DeletePicture(connection, 3, 5, u"1401"_qs); },
         {{Activity::Delete, {5, 3}}}},
        {"its customer deleted", [&] { binCustomerNow(5); }, {{Activity::Delete, {5}}}},
        {"the picture restored, and its customer with it",
         [&] { restorePictureFromBin(connection, 3); },
         {{Activity::Restore, {5}}, {Activity::Restore, {5, 3}}}},
        {"a picture deleted and then deleted for good",
         [&] {
             DeletePicture(connection, 3, 5, u"1401"_qs);
             deleteFromBin(connection, BinnedItem::Kind::Picture, 3);
         },
         {{Activity::Delete, {5, 3}}, {Activity::Purge, {5, 3}}}},
        {"customers merged, the emptied one binned",
         [&] { mergeCustomers(connection, 2, 1); },
         {{Activity::Merge, {1, std::nullopt, 2}}, {Activity::Delete, {2}}}},
        {"the bin purged",
         [&] { purgeBin(connection, QDateTime::currentDateTime().addSecs(60)); },
         {{Activity::Purge, {2}}}},
        {"a login", [&] { logActivityAlone(connection, Activity::Login); }, {{Activity::Login, {}}}},
    };
    const QString workstation = workstationName();
    // By the time of the purge, customers 5 and 6 are restored and picture 3 is gone for good, so
    // the bin holds just customer 2, emptied by the merge. The purge limit lies 60 seconds ahead,
    // to include what was binned a moment ago.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const size_t before = lines().size();
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);

        test.change();

        const std::vector<ActivityLine> after = lines();
        ASSERT_EQ(after.size(), before + test.written.size());
        for (size_t index = 0; index < test.written.size(); ++index) {
            const ActivityLine& line = after[before + index];
            EXPECT_EQ(line.activity, test.written[index].first);
            EXPECT_TRUE(sameRecord(line.record, test.written[index].second));
            EXPECT_EQ(line.user + u'@' + line.computer, workstation);
            EXPECT_GE(line.moment, start);
            EXPECT_LE(line.moment, QDateTime::currentDateTimeUtc().addSecs(1));
        }
    }
}

TEST_P(ActivityLogTest, AChangeThatFailsLeavesNoLine) {
    // A binned picture whose blob cannot go back, binned with its customer: the customer comes back first.
    DeletePicture(connection, 1, 1, u"1400"_qs);
    binCustomerNow(1);
    execute(u"update Image_info_bin set TableName = 'none'"_qs);
    // Counted only now, because the two deletions above wrote lines of their own.
    const size_t written = lines().size();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a picture for a missing customer",
         [&] {
             addPicture(connection, {99, u"1401/01/01"_qs, u"1401"_qs, u"d"_qs, noiseBytes(10, 3), {}});
         }},
        {"a picture of another customer changed",
         [&] {
             modifyPicture(connection, {1, 2, u"1400"_qs, u"1400/01/01"_qs, u"e"_qs, {}, {}});
         }},
        {"a missing picture deleted", [&] { DeletePicture(connection, 99, 1, u"1400"_qs); }},
        {"a picture moved to a missing customer", [&] { movePicture(connection, 2, 99); }},
        {"a missing customer merged", [&] { mergeCustomers(connection, 99, 2); }},
        {"a picture restored that the bin does not hold", [&] { restorePictureFromBin(connection, 2); }},
        {"a customer restored that the bin does not hold", [&] { restoreCustomerFromBin(connection, 3); }},
        {"a picture restored with its customer, failing after the customer",
         [&] { restorePictureFromBin(connection, 1); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);

        EXPECT_THROW(test.change(), DatabaseError);

        // In the last case the customer's restore comes before the failure, so an unchanged count
        // shows that its line was rolled back too.
        EXPECT_EQ(lines().size(), written);
    }
    // A missing customer is reported here by false and not by an exception, which keeps this case
    // out of the table.
    EXPECT_FALSE(updateCustomer(connection, 99, kFields));
    EXPECT_EQ(lines().size(), written);
}

// The line and the change stand or fall together: with the log unwritable, the picture is not filed.
TEST_P(ActivityLogTest, AChangeWhoseLineCannotBeWrittenIsNotMade) {
    const std::map<QString, Rows> before = contentOf(archive->name());
    // With the table renamed, writing a line fails while the tables of customers and pictures stay
    // whole. Customer 1 exists, so the log is the only obstacle to the calls below.
    execute(u"alter table activity_log rename to activity_log_away"_qs);

    EXPECT_THROW(addPicture(connection, {1, u"1401/01/01"_qs, u"1401"_qs, u"d"_qs, noiseBytes(10, 3), {}}),
                 DatabaseError);
    EXPECT_THROW(insertCustomer(connection, kFields), DatabaseError);

    EXPECT_EQ(contentOf(archive->name()), before);
}

TEST_P(ActivityLogTest, TheArchiveRefusesToChangeALine) {
    logActivityAlone(connection, Activity::Login);

    // Plain SQL, past the program's own functions, so the refusal must come from the database
    // itself.
    EXPECT_THROW(execute(u"update activity_log set os_user = 'someone else'"_qs), DatabaseError);

    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front().user + u'@' + lines().front().computer, workstationName());
}

TEST_P(ActivityLogTest, PruningRemovesOnlyLinesOlderThanTheLimit) {
    writeLineAt(u"2020-01-01T10:00:00.000Z"_qs, Activity::Add, 1);
    writeLineAt(u"2024-06-30T23:59:59.999Z"_qs, Activity::Change, 1);
    // Exactly at the limit and so kept; the line above is one millisecond older and goes.
    writeLineAt(u"2024-07-01T00:00:00.000Z"_qs, Activity::Delete, 1);

    EXPECT_EQ(pruneActivity(connection, QDateTime(QDate(2024, 7, 1), QTime(0, 0), Qt::UTC)), 2);

    const std::vector<ActivityLine> kept = lines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().activity, Activity::Delete);
}

TEST_P(ActivityLogTest, LinesAreReadByCustomerAndSinceAMoment) {
    writeLineAt(u"2024-01-01T00:00:00.000Z"_qs, Activity::Add, 1);
    writeLineAt(u"2024-02-01T00:00:00.000Z"_qs, Activity::Add, 2);
    // Logged with the present moment, so its lines come after the two dated ones and pass the
    // January limit below.
    mergeCustomers(connection, 2, 3);
    const auto customersOf = [&](const ActivityFilter& filter) {
        QList<qint64> customers;
        for (const ActivityLine& line : readActivity(connection, filter))
            customers << line.record.customerId.value_or(0);
        return customers;
    };

    // The merge's line, then the emptied customer's, binned.
    EXPECT_EQ(customersOf({}), (QList<qint64>{1, 2, 3, 2}));
    // The merge names customer 2 as the one it emptied.
    EXPECT_EQ(customersOf({2}), (QList<qint64>{2, 3, 2}));
    EXPECT_EQ(customersOf({std::nullopt, QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC)}),
              (QList<qint64>{2, 3, 2}));
    // Both conditions must hold: customer 1 has one line, of 1 January, which the limit of 15
    // January shuts out.
    EXPECT_EQ(customersOf({1, QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC)}), QList<qint64>{});
}

// The TEST_P bodies above run only through this instantiation.
INSTANTIATE_FOR_BOTH_ENGINES(ActivityLogTest);

/*
 * Tests the Query and Table datasets on both engines: cursor movement, name matching, parameters,
 * error texts and editing. The fixture fills the archive with five customers through Table, and
 * the tests read them back through Query. A query object is reused by closing it, clearing its SQL
 * lines, adding new ones and opening it again. Datasets depend on their connection, so closing the
 * connection closes them too.
 */
#include <gtest/gtest.h>

#include "database/ConnectionText.h"
#include "database/DatabaseError.h"
#include "database/Query.h"
#include "database/Table.h"
#include "support/EngineArchive.h"

using namespace morvalen;

namespace {

// Runs once on an archive file and once on a server archive.
class QueryTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        connection.ConnectionString =
            buildConnectionText(archive->name(), TempProgramFolder::databasePassword());
        connection.Open();
        // Each test starts with a new archive, so these names get the IDs 1 to 5 in this order,
        // and tests refer to sara as 3. The phone holds a percent sign and a quote to show that
        // such characters are stored as they are.
        for (const char* name : {"ali", "reza", "sara", "mina", "omid"})
            addCustomer(QString::fromUtf8(name), QStringLiteral("12.5%'"));
    }

    void addCustomer(const QString& name, const QString& phone) {
        Table customers(connection);
        customers.TableName = QStringLiteral("Customer");
        customers.Open();
        customers.Append();
        customers.setField(QStringLiteral("name"), name);
        customers.setField(QStringLiteral("phone"), phone);
        customers.Post();
    }

    // SQL is a list that the stream operator appends to, so without the clear the new statement
    // would be added to the old one.
    void listAll(Query& query) {
        query.Close();
        query.SQL.clear();
        query.SQL << QStringLiteral("select * from Customer Order By id");
        query.Open();
    }

    std::unique_ptr<EngineArchive> archive;
    DatabaseConnection connection;
};

}  // namespace

TEST_P(QueryTest, CountAndCursorMoveLikeADatasetCursor) {
    Query query(connection);
    listAll(query);
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_FALSE(query.Eof());

    struct Step {
        void (Query::*move)();
        int recNo;
        bool eof;
    };
    // Each step starts where the previous one ended. Last lands on row 5 with Eof already set, and
    // Prior goes to 4 and clears it. Next then reaches row 5 without Eof; only a further Next,
    // which finds no row, sets Eof and stays on 5. Prior on row 1 stays there.
    const Step steps[] = {
        {&Query::Next, 2, false},  {&Query::Last, 5, true},   {&Query::Prior, 4, false},
        {&Query::Next, 5, false},  {&Query::Next, 5, true},   {&Query::Next, 5, true},
        {&Query::First, 1, false}, {&Query::Prior, 1, false},
    };
    for (const Step& step : steps) {
        (query.*step.move)();
        EXPECT_EQ(query.RecNo(), step.recNo);
        EXPECT_EQ(query.Eof(), step.eof);
    }
    EXPECT_TRUE(query.setRecNo(3));
    EXPECT_EQ(query.FieldByName(QStringLiteral("name")).toString(), QStringLiteral("sara"));
    // Row numbers run from 1 to the record count. A number outside that range is refused and
    // leaves the cursor where it was, here on row 3.
    EXPECT_FALSE(query.setRecNo(6));
    EXPECT_FALSE(query.setRecNo(0));
    EXPECT_EQ(query.RecNo(), 3);
}

TEST_P(QueryTest, NamesMatchWithoutRegardToCase) {
    Query query(connection);
    // The table, the column and the parameter are each spelled here in another case than where
    // they were created or are set.
    query.SQL << QStringLiteral("select * from customer where NAME like :p1");
    query.setParameter(QStringLiteral("P1"), QStringLiteral("s%"));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Name")).toString(), QStringLiteral("sara"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID")).toInt(), 3);
    EXPECT_THROW(query.FieldByName(QStringLiteral("nosuch")), DatabaseError);
}

TEST_P(QueryTest, TypedTextReachesTheDatabaseOnlyAsAValue) {
    Query query(connection);
    // Spliced into the statement, the first text would close the quoted pattern and match every
    // row. Bound as a value, each one is just a pattern that fits no name.
    for (const char* typed : {"' or 1=1 --", "%' or '1'='1", "\"; drop table Customer; --"}) {
        query.Close();
        query.SQL.clear();
        query.SQL << QStringLiteral("select * from Customer where name like :P1");
        query.setParameter(QStringLiteral("P1"), QString::fromUtf8(typed) + QLatin1Char('%'));
        query.Open();
        EXPECT_TRUE(query.IsEmpty()) << typed;
    }
    query.Close();
    query.SQL.clear();
    query.SQL << QStringLiteral("select * from Customer where phone=:P1");
    query.setParameter(QStringLiteral("P1"), QStringLiteral("12.5%'"));
    query.Open();
    // The quote and the percent sign in the phone compare literally. All five rows are found, so
    // the drop statement typed above did not run either.
    EXPECT_EQ(query.RecordCount(), 5);
}

// A query object serves statements that spell the same parameter in different cases, one after another.
TEST_P(QueryTest, AParameterSetAgainInAnotherCaseTakesTheNewValue) {
    Query query(connection);
    query.SQL << QStringLiteral("update Customer set phone=:p1 where id=:p2");
    query.setParameter(QStringLiteral("p1"), QStringLiteral("021"));
    query.setParameter(QStringLiteral("p2"), 1);
    query.ExecSQL();
    query.SQL.clear();
    query.SQL << QStringLiteral("select * from Customer where id=:P1");
    // The parameters of the update are still set at this point. P1 must replace the earlier p1; if
    // the old value 021 were bound instead, the select would look for another ID and find nothing.
    query.setParameter(QStringLiteral("P1"), 1);
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("phone")).toString(), QStringLiteral("021"));
}

TEST_P(QueryTest, RowsDeletedAfterOpeningReadAsEmpty) {
    Query query(connection);
    listAll(query);
    Query scratch(connection);
    scratch.SQL << QStringLiteral("delete from Customer where id=:P1");
    scratch.setParameter(QStringLiteral("P1"), 2);
    scratch.ExecSQL();
    // The count is fixed when the query opens, so the deleted customer keeps its place and reads
    // as null. valueAt counts rows from 0, unlike RecNo: row 1 is customer 2, and row 2 is still
    // sara.
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_TRUE(query.valueAt(1, query.FieldIndex(QStringLiteral("name"))).isNull());
    EXPECT_EQ(query.valueAt(2, query.FieldIndex(QStringLiteral("name"))).toString(), QStringLiteral("sara"));
    // Only opening the query again drops the deleted row.
    listAll(query);
    EXPECT_EQ(query.RecordCount(), 4);
}

TEST_P(QueryTest, FailuresCarryTheEngineText) {
    Query query(connection);
    query.SQL << QStringLiteral("select * from NoSuchTable");
    try {
        query.Open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        // The two engines word a missing table differently, and the exception must carry the
        // engine's own words.
        const char* engineText = GetParam() == Engine::Server ? "does not exist" : "no such table";
        EXPECT_NE(std::string(e.what()).find(engineText), std::string::npos) << e.what();
    }
    EXPECT_FALSE(query.Active());
    query.Close();
    query.SQL.clear();
    query.SQL << QStringLiteral("select name from Customer");
    // This statement is valid SQL, yet Open refuses a result made of the name column alone.
    EXPECT_THROW(query.Open(), DatabaseError);
    query.SQL.clear();
    query.SQL << QStringLiteral("update Customer set name=:P1 where id=:P2");
    query.setParameter(QStringLiteral("P1"), QStringLiteral("x"));
    query.setParameter(QStringLiteral("P2"), 1);
    // The same object must still work after two failed opens.
    EXPECT_NO_THROW(query.ExecSQL());
}

TEST_P(QueryTest, ClosingTheConnectionClosesItsDatasets) {
    Query query(connection);
    listAll(query);
    Table account(connection);
    account.TableName = QStringLiteral("account");
    account.Open();
    connection.Close();
    EXPECT_FALSE(query.Active());
    // The rows are no longer reachable through a closed connection, so the count falls from 5 to 0
    // instead of keeping its old value.
    EXPECT_EQ(query.RecordCount(), 0);
    EXPECT_FALSE(account.Active());
}

TEST_P(QueryTest, TableAppendsAndEditsItsFirstRow) {
    Table account(connection);
    account.TableName = QStringLiteral("account");
    account.Open();
    EXPECT_TRUE(account.IsEmpty());
    // On an empty table a field reads as null, whereas Edit throws because there is no row to
    // change.
    EXPECT_TRUE(account.FieldByName(QStringLiteral("password")).isNull());
    EXPECT_THROW(account.Edit(), DatabaseError);
    account.Append();
    account.setField(QStringLiteral("password"), QStringLiteral("first"));
    account.Post();
    account.Append();
    account.setField(QStringLiteral("password"), QStringLiteral("second"));
    account.Post();
    // Edit works on the first row, not on the one just posted: the reread below finds changed in
    // row 1 and second untouched in row 2.
    account.Edit();
    account.setField(QStringLiteral("PASSWORD"), QStringLiteral("changed"));
    account.Post();

    Query rows(connection);
    rows.SQL << QStringLiteral("select * from account order by rowid");
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("password")).toString(), QStringLiteral("changed"));
    rows.Next();
    EXPECT_EQ(rows.FieldByName(QStringLiteral("password")).toString(), QStringLiteral("second"));
}

INSTANTIATE_FOR_BOTH_ENGINES(QueryTest);

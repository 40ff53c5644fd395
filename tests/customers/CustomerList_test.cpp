/*
 * Drives the customer list and the customer editor without windows: searching, deleting, merging,
 * opening for edit, saving and leaving. The list, the editor and the tests share one data module,
 * one session and one set of scripted dialogs. A test queues its answers first, calls a command,
 * then looks at the dialogs shown, the rows of Query_Customer and the session values. An edit
 * starts with a selected row and Loadedit, a new customer with New; Save then relies on what these
 * left in the session.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "customers/CustomerEditor.h"
#include "customers/CustomerList.h"
#include "database/UnitDM.h"
#include "session/SessionValues.h"
#include "support/Customers.h"
#include "support/EngineArchive.h"
#include "support/ScriptedDialogs.h"
#include "support/WildcardTexts.h"

using namespace morvalen;

namespace {

// Runs once on an archive file and once on a server archive.
class CustomerListTest : public ::testing::TestWithParam<Engine> {
protected:
    // Leaves 13 customers: c1 to c10 with ids 1 to 10, c11 moved to id 120, and the two Persian
    // names with ids 12 and 13. The tests count rows from this 13 and use the ids directly, so a
    // customer added here changes many expectations.
    void SetUp() override {
        SKIP_WITHOUT_ENGINE(GetParam());
        archive = std::make_unique<EngineArchive>(GetParam());
        dm.OpenDataBase(archive->location(), archive->folder().Path_DB());
        for (int i = 1; i <= 11; ++i)
            addCustomer(dm, QStringLiteral("c%1").arg(i), QString(), QString(),
                        QStringLiteral("0900000%1").arg(i));
        addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), QStringLiteral("021"),
                    QStringLiteral("12345678901"));  // id 12
        addCustomer(dm, QStringLiteral(" سارا "), QStringLiteral(" کریمی "), QStringLiteral("۰۳۱"),
                    QStringLiteral("09131112233"), QStringLiteral("4440001"));  // id 13
        // With id 120 numeric and text order differ (13 comes before 120 as a number, after it as
        // text), and the prefix 12 matches two ids.
        dm.ADOConnection1.Execute(QStringLiteral("update Customer set id=120 where id=11"));
    }

    // Makes the customer of that id the selected row of the default listing.
    void selectCustomer(qint64 id) {
        // Starts from the full listing, as an earlier search may have left the customer out.
        list.View();
        Query& customers = dm.Query_Customer;
        // Rows are read from 0 but record numbers start at 1, hence the + 1. An id that is not
        // listed leaves the selection where View put it.
        for (int row = 0; row < customers.RecordCount(); ++row)
            if (customers.valueAt(row, customers.FieldIndex(QStringLiteral("id"))).toLongLong() == id)
                customers.setRecNo(row + 1);
    }

    // Reads the table itself, not the listing, so it shows what was really stored. An empty result
    // means either no such customer or an empty name. It takes over Query_temp1.
    QString nameOf(qint64 id) {
        Query& query = dm.Query_temp1;
        query.Close();
        query.SQL.clear();
        query.SQL << QStringLiteral("select * from Customer where id=:P1");
        query.setParameter(QStringLiteral("P1"), id);
        query.Open();
        return query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("name")).toString();
    }

    // Sorted, so the expected names in the tests must be written in sorted order too.
    QStringList listedNames() { return listed("name", true); }

    // Reads one column of the current listing. Values are trimmed, so the name stored with blanks
    // around it compares as the bare name; pass false for sorted where the order of the rows is
    // what is tested.
    QStringList listed(const char* column, bool sorted) {
        QStringList names;
        Query& customers = dm.Query_Customer;
        for (int row = 0; row < customers.RecordCount(); ++row)
            names << customers.valueAt(row, customers.FieldIndex(QLatin1String(column))).toString().trimmed();
        if (sorted)
            names.sort();
        return names;
    }

    // Members are destroyed in reverse order, so the data module goes before the archive it has
    // open. It is a pointer because the engine is known only from the test's parameter, after the
    // check for a skip.
    std::unique_ptr<EngineArchive> archive;
    TDM dm{TempProgramFolder::databasePassword()};
    SessionValues session;
    ScriptedDialogs dialogs;
    // Declared last because it is built from references to the three members above.
    CustomerList list{dm, session, dialogs};
};

}  // namespace

TEST_P(CustomerListTest, SearchStopsAtTheFirstColumnThatFindsAPrefix) {
    // Each text begins one column of a customer and every later column of others, so that only the
    // order id, name, family, phone, mobail, melicode lists the first of them alone.
    addCustomer(dm, QStringLiteral("991"), {}, {}, {});
    addCustomer(dm, QStringLiteral("by family"), QStringLiteral("992"), {}, {});
    addCustomer(dm, QStringLiteral("by phone"), {}, QStringLiteral("9923"), {});
    addCustomer(dm, QStringLiteral("by mobail"), {}, {}, QStringLiteral("99234"));
    addCustomer(dm, QStringLiteral("by melicode"), {}, {}, {}, QStringLiteral("992345"));
    addCustomer(dm, QStringLiteral("mobail 12"), {}, {}, QStringLiteral("12000000000"));
    // An id such as 121 would itself begin with 12; adding 700 makes it 821, which leaves 120 and
    // 12 as the ids that the search for 12 finds.
    dm.ADOConnection1.Execute(QStringLiteral("update Customer set id=id+700 where id>120"));
    struct Case {
        QString typed;
        QStringList names;
    };
    // For 992 no id and no name matches, so the family column answers and the search stops,
    // although the phone 9923, the mobile 99234 and the melicode 992345 begin with it too. One
    // more digit each time moves the answer one column on.
    const Case cases[] = {
        {QStringLiteral("12"),
         {QStringLiteral("c11"), QStringLiteral("علي")}},  // ids 120 and 12, not the mobiles
        {QStringLiteral("9"), {QStringLiteral("c9")}},
        {QStringLiteral("99"), {QStringLiteral("991")}},
        {QStringLiteral("992"), {QStringLiteral("by family")}},
        {QStringLiteral("9923"), {QStringLiteral("by phone")}},
        {QStringLiteral("99234"), {QStringLiteral("by mobail")}},
        {QStringLiteral("992345"), {QStringLiteral("by melicode")}},
        {QStringLiteral("  عل "), {QStringLiteral("علي")}},
        {QStringLiteral("علی"), {QStringLiteral("علي")}},  // Persian Yeh finds Arabic Yeh
        {QStringLiteral("رضا"), {QStringLiteral("علي")}},  // by family
        {QStringLiteral("سارا"), {}},                      // a stored leading blank is part of the text
        {QStringLiteral("03"), {QStringLiteral("سارا")}},  // ASCII digits find Persian ones
        {QStringLiteral("۰۲۱"), {QStringLiteral("علي")}},  // and Persian digits ASCII ones
        {QStringLiteral("0913"), {QStringLiteral("سارا")}},
        {QStringLiteral("444"), {QStringLiteral("سارا")}},  // melicode, never shown
        {QStringLiteral("ara"), {}},                        // not a prefix of any column
        {QStringLiteral("لي"), {}},
        {QStringLiteral("' or '1'='1"), {}},
    };
    for (const Case& c : cases) {
        list.Search(c.typed);
        EXPECT_EQ(listedNames(), c.names) << c.typed.toStdString();
    }
    list.Search(QStringLiteral("   "));
    // A blank search lists everyone: 13 from SetUp and the 6 added here.
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 19);
    EXPECT_EQ(dm.Query_Customer.RecNo(), 1);
}

TEST_P(CustomerListTest, SearchMatchesWildcardsAsTyped) {
    for (const QString& name : wildcardtexts::stored)
        addCustomer(dm, name, {}, {}, {});
    // The names are read sorted, so the found lists have to be in sorted order.
    for (const wildcardtexts::Search& search : wildcardtexts::searches) {
        list.Search(search.typed);
        EXPECT_EQ(listedNames(), search.found) << search.typed.toStdString();
    }
}

TEST_P(CustomerListTest, IdSearchListsInNumericOrder) {
    list.Search(QStringLiteral("1"));
    // Read unsorted on purpose. As text the order would be 1, 10, 12, 120, 13.
    EXPECT_EQ(listed("id", false),
              (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"),
                           QStringLiteral("13"), QStringLiteral("120")}));
}

TEST_P(CustomerListTest, DeleteAsksRefusesCustomersWithPicturesAndSelectsTheRowBefore) {
    list.View();
    // Any row that has one before it would do; the fifth makes the expected selection after the
    // delete row 4.
    dm.Query_Customer.setRecNo(5);
    dialogs.answerNext(false);
    list.Delete();
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 13);
    EXPECT_EQ(dialogs.icons.back(), DialogIcon::Error);

    dialogs.answerNext(true);
    list.Delete();
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 12);
    EXPECT_EQ(dm.Query_Customer.RecNo(), 4);

    // The first row has none before it, so the selection stays at 1, which is now c2.
    dm.Query_Customer.First();
    dialogs.answerNext(true);
    list.Delete();
    EXPECT_EQ(dm.Query_Customer.RecNo(), 1);
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("name")).toString(), QStringLiteral("c2"));

    // Customer 12 now owns a picture, so even a Yes must end in the refusal message with the found
    // row still listed.
    addPictureRecord(dm, 12);
    list.Search(QStringLiteral("علي"));
    dialogs.answerNext(true);
    list.Delete();
    EXPECT_EQ(dialogs.shown.last(),
              QStringLiteral("اين مشتري داراي اطلاعات مي باشد شما قادر به حذف آن نمي باشيد"));
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 1);

    // A delete from a search result applies the position to the reloaded default listing.
    list.Search(QStringLiteral("0913"));
    dialogs.answerNext(true);
    list.Delete();
    // The deletes that went through took 13 to 12, 11 and now 10. The search had listed a single
    // row, so 10 also shows that the full listing is back.
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 10);
}

// Another program deletes a customer of the merge: before the merge is asked for, or after the choice
// and before the answer. Either is reported, and nothing changes.
TEST_P(CustomerListTest, AMergeOfOrIntoACustomerDeletedMeanwhileIsReportedAndChangesNothing) {
    addPictureRecord(dm, 12);
    selectCustomer(12);
    // Taken while both customers still exist; the row of 13 is deleted only after this.
    const std::optional<NamedCustomer> from = list.mergeSource();
    ASSERT_TRUE(from);
    EXPECT_EQ(from->name, QStringLiteral("علي رضايي"));
    dm.ADOConnection1.Execute(QStringLiteral("delete from Customer where id=13"));
    dialogs.answerNext(true);
    // The target is passed as id and name, so the question can still name it although its row is
    // gone. The question comes first, and the loss is reported after the Yes.
    list.Merge(*from, {13, QStringLiteral("سارا کریمی")});
    EXPECT_EQ(
        dialogs.shown,
        (QStringList{QStringLiteral("آيا ميخواهيد عکسهاي علي رضايي به سارا کریمی منتقل و علي رضايي حذف شود؟"),
                     kCustomerGone}));
    EXPECT_EQ(nameOf(12), QStringLiteral("علي"));

    dialogs.shown.clear();
    list.View();
    // The listing still holds customer 1 from View, so mergeSource has to notice from the database
    // that the row is gone.
    dm.ADOConnection1.Execute(QStringLiteral("delete from Customer where id=1"));
    EXPECT_FALSE(list.mergeSource());
    EXPECT_EQ(dialogs.shown, QStringList{kCustomerGone});
    // Customers 13 and 1 were deleted behind the list's back: 13 - 2 = 11.
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 11) << "the list reloaded";
}

TEST_P(CustomerListTest, CommandsHandOverTheSelectedCustomer) {
    list.Search(QStringLiteral("0913"));
    EXPECT_EQ(list.Loadimg(), QStringLiteral("تصاوير مربوط به سارا کریمی"));
    EXPECT_EQ(session.ID_Customer, 13);
    // The name is stored with blanks around it but is handed over trimmed; the phone keeps its
    // Persian digits.
    const std::optional<CustomerFields> fields = list.Loadedit();
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->name, QStringLiteral("سارا"));
    EXPECT_EQ(fields->phone, QStringLiteral("۰۳۱"));
    EXPECT_EQ(session.old_mobail, QStringLiteral("09131112233"));
    // Flag tells the editor what to save: 2 after Loadedit for a change, 1 after New for an added
    // customer.
    EXPECT_EQ(session.Flag, 2);
    EXPECT_TRUE(list.New().name.isEmpty());
    EXPECT_EQ(session.Flag, 1);

    // With nothing listed there is no selected customer: both loads return nothing, and Delete
    // does not even ask, so the queued Yes brings up no dialog.
    list.Search(QStringLiteral("nobody"));
    EXPECT_FALSE(list.Loadimg());
    EXPECT_FALSE(list.Loadedit());
    dialogs.answerNext(true);
    list.Delete();
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_P(CustomerListTest, ExitAsksTwice) {
    struct Case {
        std::vector<bool> answers;
        CustomerList::Exit exit;
    };
    // A No to the first question settles it, so one answer is queued. After a Yes the second
    // answer decides between ending at once and backing up first.
    const Case cases[] = {{{false}, CustomerList::Exit::Stay},
                          {{true, false}, CustomerList::Exit::End},
                          {{true, true}, CustomerList::Exit::BackUpThenEnd}};
    for (const Case& c : cases) {
        for (bool answer : c.answers)
            dialogs.answerNext(answer);
        EXPECT_EQ(list.AskExit(), c.exit);
    }
}

TEST_P(CustomerListTest, EditorChecksTheMobileNumberAndItsUniqueness) {
    CustomerEditor editor(dm, session, dialogs);
    const QString empty = QStringLiteral("لطفا شماره موبايل را وارد کنيد");
    const QString wrong = QStringLiteral("شماره موبايلي که وارد کرده ايد اشتباه مي باشد");
    const QString duplicate = QStringLiteral("اين اطلاعات قبلا ثبت شده است لطفا بيشتر دقت نماييد");
    struct Case {
        qint64 opened;  // 0: a new customer
        CustomerFields typed;
        CustomerEditor::Refusal refusal;
        QString message;
    };
    // The number is trimmed before it is checked: blanks alone count as empty, and ten characters
    // are wrong. The entry 0912.5%'000 has eleven once trimmed and is accepted, so it is the
    // length that counts here, not digits. A number of another customer is refused for a new
    // customer and for an edited one, but customer 13 may keep its own.
    const Case cases[] = {
        {0,
         {QStringLiteral("x"), {}, {}, QStringLiteral("   ")},
         CustomerEditor::Refusal::MobileField,
         empty},
        {0,
         {QStringLiteral("x"), {}, {}, QStringLiteral("0912345678")},
         CustomerEditor::Refusal::MobileField,
         wrong},
        {0,
         {QStringLiteral("x"), {}, {}, QStringLiteral("09131112233")},
         CustomerEditor::Refusal::NameFieldSelected,
         duplicate},
        {1,
         {QStringLiteral("x"), {}, {}, QStringLiteral("09131112233")},
         CustomerEditor::Refusal::NameFieldSelected,
         duplicate},
        {0,
         {{}, {}, QStringLiteral("1"), QStringLiteral(" 0912.5%'000 ")},
         CustomerEditor::Refusal::None,
         {}},
        {13,
         {QStringLiteral("سارا"), QStringLiteral("نو"), {}, QStringLiteral("09131112233")},
         CustomerEditor::Refusal::None,
         {}},
        {12,
         {QStringLiteral("علی"), {}, {}, QStringLiteral("09990000000")},
         CustomerEditor::Refusal::None,
         {}},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        if (c.opened == 0) {
            list.New();
        } else {
            // The editor takes the customer to change from the session, so the row must be
            // selected and loaded before Save.
            selectCustomer(c.opened);
            list.Loadedit();
        }
        EXPECT_EQ(editor.Save(c.typed), c.refusal) << c.typed.mobail.toStdString();
        EXPECT_EQ(dialogs.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    list.View();
    // One of the cases adds a customer, the others are refused or change an existing row: 13 + 1 =
    // 14.
    EXPECT_EQ(dm.Query_Customer.RecordCount(), 14);
    list.Search(QStringLiteral("0912.5"));
    ASSERT_EQ(dm.Query_Customer.RecordCount(), 1);
    // The nf column is name, blank, family; with both empty the blank alone remains.
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("nf")).toString(), QStringLiteral(" "));
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("mobail")).toString(),
              QStringLiteral("0912.5%'000"));
    list.Search(QStringLiteral("0999"));
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("id")).toInt(), 12);
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("nf")).toString(), QStringLiteral("علی "));
    list.Search(QStringLiteral("09131112233"));
    EXPECT_EQ(dm.Query_Customer.FieldByName(QStringLiteral("family")).toString(), QStringLiteral("نو"));
}

// Two customers share a mobile and two have none, so a Save that found its row by the mobile would
// also change the second of the pair. Names are changed and then read for all five.
TEST_P(CustomerListTest, EditorChangesOnlyTheCustomerOpened) {
    const qint64 first = addCustomer(dm, QStringLiteral("a"), {}, {}, QStringLiteral("09121111111"));
    const qint64 sameMobile = addCustomer(dm, QStringLiteral("b"), {}, {}, QStringLiteral("09121111111"));
    const qint64 noMobile = addCustomer(dm, QStringLiteral("c"), {}, {}, {});
    const qint64 alsoNoMobile = addCustomer(dm, QStringLiteral("d"), {}, {}, {});
    const qint64 blanks = addCustomer(dm, QStringLiteral("e"), {}, {}, QStringLiteral(" 09123333333 "));
    struct Case {
        qint64 opened;
        CustomerFields typed;
    };
    // The first case keeps a number that another customer has as well, and still is not refused as
    // a duplicate. The last is stored with blanks around the number and typed without them.
    const Case cases[] = {
        {first, {QStringLiteral("a2"), {}, {}, QStringLiteral("09121111111")}},
        {noMobile, {QStringLiteral("c2"), {}, {}, QStringLiteral("09122222222")}},
        {blanks, {QStringLiteral("e2"), {}, {}, QStringLiteral("09123333333")}},
    };
    CustomerEditor editor(dm, session, dialogs);
    for (const Case& c : cases) {
        selectCustomer(c.opened);
        ASSERT_TRUE(list.Loadedit());
        EXPECT_EQ(editor.Save(c.typed), CustomerEditor::Refusal::None) << c.opened;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(nameOf(first), QStringLiteral("a2"));
    EXPECT_EQ(nameOf(sameMobile), QStringLiteral("b"));
    EXPECT_EQ(nameOf(noMobile), QStringLiteral("c2"));
    EXPECT_EQ(nameOf(alsoNoMobile), QStringLiteral("d"));
    EXPECT_EQ(nameOf(blanks), QStringLiteral("e2"));
}

namespace {

// Another program that files a picture for a customer just as the deletion of that customer starts.
struct PictureFiledMeanwhile {
    // The file name in bytes, as sqlite3_open_v2 takes it.
    QByteArray archive;
    qint64 customer = 0;
    // SQLite's result codes start at 0, so -1 marks an insert that has not been tried.
    int result = -1;  // of its insert
};

// SQLite calls this as a statement starts to run, with the context given at registration and the
// statement itself.
int fileAPictureAsTheDeletionStarts(unsigned, void* context, void* statement, void*) {
    auto* other = static_cast<PictureFiledMeanwhile*>(context);
    // Acts once, on the first statement that deletes from Customer; other statements pass
    // untouched.
    if (other->result != -1 ||
        !QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).startsWith("delete from Customer"))
        return 0;
    sqlite3* db = nullptr;
    // A connection of its own, with no busy timeout, so a locked archive answers SQLITE_BUSY at
    // once. Waiting could not help: the deletion is held up on this same thread until the callback
    // returns.
    sqlite3_open_v2(other->archive.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray insert = "insert into Image_info(Radif_Customer, DDate, TableName) values(" +
                              QByteArray::number(other->customer) + ", '1400/08/06', '1400')";
    other->result = sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

}  // namespace

TEST_P(CustomerListTest, NoPictureIsFiledForACustomerBeingDeleted) {
    if (GetParam() == Engine::Server)
        GTEST_SKIP() << "watches SQLite's statements";
    selectCustomer(13);
    PictureFiledMeanwhile other{QFile::encodeName(archive->name()), 13};
    // Registered after the row is selected and just before Delete, with the address of a local
    // that must outlive the callback.
    sqlite3_trace_v2(dm.ADOConnection1.handle(), SQLITE_TRACE_STMT, fileAPictureAsTheDeletionStarts, &other);
    dialogs.answerNext(true);
    list.Delete();
    // Taken off before the queries below run on the same connection.
    sqlite3_trace_v2(dm.ADOConnection1.handle(), 0, nullptr, nullptr);
    // Busy means that the deletion already held the write lock when its delete statement began, so
    // no picture can slip in ahead of it.
    EXPECT_EQ(other.result, SQLITE_BUSY);
    EXPECT_TRUE(nameOf(13).isEmpty());

    Query& orphans = dm.Query_temp1;
    orphans.Close();
    orphans.SQL.clear();
    // Looks for picture records whose customer no longer exists.
    orphans.SQL << QStringLiteral(
        "select * from Image_info where Radif_Customer not in (select id from Customer)");
    orphans.Open();
    EXPECT_TRUE(orphans.IsEmpty());
}

INSTANTIATE_FOR_BOTH_ENGINES(CustomerListTest);

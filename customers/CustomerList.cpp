/*
 * Carries out the main list's commands over one shared query, Query_Customer, whose current row is
 * the selected customer. View and Search refill that query, while the commands on a customer read
 * its current row, ask through the dialogs and leave in the session what the next window needs.
 * Delete and Merge change the database, then reload the list and put the cursor back near where it
 * was. The free functions work on whatever query they are given and keep no state.
 */
#include "customers/CustomerList.h"

#include "database/CustomerRecords.h"
#include "database/DatabaseError.h"
#include "database/LetterForms.h"
#include "database/LikePattern.h"
#include "database/PictureOwners.h"
#include "database/RecycleBin.h"
#include "database/SqlDialect.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "seams/Dialogs.h"
#include "session/SessionValues.h"

namespace morvalen {

const QString kCustomerGone = QStringLiteral("اين مشتري ديگر وجود ندارد");

namespace {

// The search cascade, in order: each column as the one its prefix is matched against (the decimal text
// of the number, or the folded twin of a text column), and the order of its rows. Ids come in numeric
// order (1, 10, 11, ..., 100), not in the order of their text.
struct SearchedColumn {
    const char* column;
    bool inIdOrder;
};
const SearchedColumn searchedColumns[] = {{"id_text", true},      {"name_fold", false},
                                          {"family_fold", false}, {"phone_fold", false},
                                          {"mobail_fold", false}, {"melicode_fold", false}};

}  // namespace

// The pattern is built once, then the query is run again for one column after another until it has
// rows. With 12 typed and customers 12 and 120 present, the id column answers and phones that
// begin with 12 are not looked at. If no column matches, the query stays empty.
void searchCustomers(Query& customers, const QString& typed) {
    const QString pattern = likePrefix(foldedLetterForms(trimmedText(typed)));
    for (const SearchedColumn& searched : searchedColumns) {
        listCustomersLike(customers, QLatin1String(searched.column), pattern, searched.inIdOrder);
        if (!customers.IsEmpty())
            return;
    }
}

// A row that is gone gives id 0 here and not nothing, so a caller that needs a real customer asks
// currentCustomerGone first, as mergeSource does.
std::optional<NamedCustomer> currentCustomer(const Query& customers) {
    if (customers.IsEmpty())
        return std::nullopt;
    const auto field = [&](const char* name) {
        return trimmedText(customers.FieldByName(QLatin1String(name)).toString());
    };
    return NamedCustomer{customers.FieldByName(QStringLiteral("id")).toLongLong(),
                         field("name") + QLatin1Char(' ') + field("family")};
}

// Its row reads as empty values.
bool currentCustomerGone(const Query& customers) {
    return customers.FieldByName(QStringLiteral("id")).isNull();
}

CustomerList::CustomerList(TDM& dm, SessionValues& session, Dialogs& dialogs)
    : dm_(dm), session_(session), dialogs_(dialogs) {}

void CustomerList::View() {
    listCustomers(dm_.Query_Customer);
}

void CustomerList::Search(const QString& typed) {
    searchCustomers(dm_.Query_Customer, typed);
}

void CustomerList::Delete() {
    Query& customers = dm_.Query_Customer;
    if (customers.IsEmpty())
        return;
    if (!dialogs_.ask(QStringLiteral("آيا ميخواهيد اين اطلاعات را حذف نماييد؟"), DialogIcon::Error))
        return;
    // Read before the reload below, which makes the first row current and loses the old position.
    // Deleting at position 5 thus ends on position 4.
    const int position = customers.RecNo();
    const qint64 id = customers.FieldByName(QStringLiteral("id")).toLongLong();
    const Deletion deletion = deleteUnlessItHasPictures(id);
    // Nothing was deleted, so the list is not reloaded and the selection stays on this customer.
    if (deletion == Deletion::HasPictures) {
        dialogs_.inform(QStringLiteral("اين مشتري داراي اطلاعات مي باشد شما قادر به حذف آن نمي باشيد"));
        return;
    }
    if (deletion == Deletion::Gone)
        dialogs_.inform(kCustomerGone);
    View();
    // The row before the deleted one; after deleting the first row the first stays current.
    customers.setRecNo(position - 1);
}

// The check and the deletion in one write transaction, so that no other program can file a picture for
// the customer in between.
CustomerList::Deletion CustomerList::deleteUnlessItHasPictures(qint64 id) {
    // The return for HasPictures, like an exception, leaves without reaching commit().
    Transaction transaction(dm_.ADOConnection1);
    // Run only when the engine supplies a statement, and before the check: a hold taken after it
    // would leave a gap in which a picture could be filed.
    if (const QString hold = SqlDialect::holdPictureRecords(dm_.ADOConnection1.engine()); !hold.isEmpty())
        dm_.ADOConnection1.Execute(hold);
    if (customerHasPictures(dm_.ADOConnection1, id))
        return Deletion::HasPictures;
    const bool deleted = binCustomer(dm_.ADOConnection1, id);
    transaction.commit();
    return deleted ? Deletion::Deleted : Deletion::Gone;
}

QString CustomerList::trimmedField(const char* name) const {
    return trimmedText(dm_.Query_Customer.FieldByName(QLatin1String(name)).toString());
}

std::optional<QString> CustomerList::Loadimg() {
    if (dm_.Query_Customer.IsEmpty())
        return std::nullopt;
    session_.ID_Customer = dm_.Query_Customer.FieldByName(QStringLiteral("id")).toInt();
    return QStringLiteral("تصاوير مربوط به ") + trimmedField("name") + QLatin1Char(' ') +
           trimmedField("family");
}

std::optional<CustomerFields> CustomerList::Loadedit() {
    if (dm_.Query_Customer.IsEmpty())
        return std::nullopt;
    // Kept trimmed because CustomerEditor::Save compares it with the trimmed typed number. Stray
    // blanks would make an unchanged number look changed and be reported as a duplicate of itself.
    session_.old_mobail = trimmedField("mobail");
    // The update goes by this id and not by the current row, so it still reaches the customer
    // opened here if the list's cursor moves.
    session_.editedCustomerId = dm_.Query_Customer.FieldByName(QStringLiteral("id")).toLongLong();
    session_.Flag = 2;
    return CustomerFields{trimmedField("name"), trimmedField("family"), trimmedField("phone"),
                          trimmedField("mobail")};
}

// The old number and the edited id keep their earlier values, which Save does not read while Flag
// is 1.
CustomerFields CustomerList::New() {
    session_.Flag = 1;
    return {};
}

std::optional<NamedCustomer> CustomerList::mergeSource() {
    const Query& customers = dm_.Query_Customer;
    // An empty list is not reported as a deleted customer; it falls through to currentCustomer,
    // which returns nothing.
    if (!customers.IsEmpty() && currentCustomerGone(customers)) {
        dialogs_.inform(kCustomerGone);
        View();
        return std::nullopt;
    }
    return currentCustomer(customers);
}

void CustomerList::Merge(const NamedCustomer& from, const NamedCustomer& into) {
    // The two-argument arg() fills both names in one pass, so a name that itself contains %2 is
    // not substituted again.
    if (!dialogs_.ask(
            QStringLiteral("آيا ميخواهيد عکسهاي %1 به %2 منتقل و %1 حذف شود؟").arg(from.name, into.name),
            DialogIcon::Warning))
        return;
    // Only the ids decide what is merged. The position merely chooses the row selected afterwards.
    const int position = dm_.Query_Customer.RecNo();
    try {
        // RecordGone is reported and still leads to the reload, which refreshes the stale list.
        // Other exceptions leave the method before it.
        mergeCustomers(dm_.ADOConnection1, from.id, into.id);
    } catch (const RecordGone&) {
        dialogs_.inform(kCustomerGone);
    }
    View();
    // Where the merged customer was, as after a deletion.
    dm_.Query_Customer.setRecNo(position - 1);
}

CustomerList::Exit CustomerList::AskExit() {
    if (!dialogs_.ask(QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟"), DialogIcon::Warning))
        return Exit::Stay;
    if (dialogs_.ask(QStringLiteral("آيا ميخواهيد از برنامه پشتيبان تهيه کنيد؟"), DialogIcon::Warning))
        return Exit::BackUpThenEnd;
    return Exit::End;
}

}  // namespace morvalen

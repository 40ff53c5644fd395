#pragma once

#include <QString>
#include <optional>

#include "database/CustomerRecords.h"

namespace morvalen {

class Dialogs;
class Query;
class TDM;
struct SessionValues;

// Shown when the customer being edited or deleted was deleted by another program (another workstation)
// meanwhile.
extern const QString kCustomerGone;

// A customer as a question names them: the id and "name family".
struct NamedCustomer {
    qint64 id = 0;
    QString name;
};

// The search cascade over id, name, family, phone, mobail, melicode: the first column whose prefix match
// finds a row gives the list.
void searchCustomers(Query& customers, const QString& typed);
// The customer on the list's current row; nothing when the list is empty.
std::optional<NamedCustomer> currentCustomer(const Query& customers);
// Whether another program deleted the customer on the current row after the list was read.
bool currentCustomerGone(const Query& customers);

// The main window's logic: the customer list (the shared `Query_Customer`), its search, and what the
// commands hand to the other windows.
class CustomerList {
public:
    CustomerList(TDM& dm, SessionValues& session, Dialogs& dialogs);

    // The default listing, ordered by id; the first row becomes current.
    void View();
    // The search cascade of searchCustomers.
    void Search(const QString& typed);
    // Deletes the selected customer after the question, unless it has picture records; one deleted by
    // another program meanwhile is reported, and the list reloaded.
    void Delete();

    // The selected customer's pictures: sets `ID_Customer` and gives the pictures window's caption;
    // nothing when the list is empty.
    std::optional<QString> Loadimg();
    // The selected customer for modification: sets `old_mobail`, the customer's id and `Flag` = 2;
    // nothing when empty.
    std::optional<CustomerFields> Loadedit();
    // A new customer: `Flag` = 1 and empty fields.
    CustomerFields New();

    // The selected customer, to be merged into another; nothing when the list is empty, or when another
    // program deleted the customer meanwhile (reported, and the list reloaded).
    std::optional<NamedCustomer> mergeSource();
    // Gives every picture of `from` to `into` and deletes `from`, after the question that names both, in
    // one transaction; either customer deleted by another program meanwhile is reported and nothing
    // changes. The list is reloaded after a merge.
    void Merge(const NamedCustomer& from, const NamedCustomer& into);

    enum class Exit { Stay, End, BackUpThenEnd };
    // The exit questions.
    Exit AskExit();

private:
    enum class Deletion { Deleted, HasPictures, Gone };
    Deletion deleteUnlessItHasPictures(qint64 id);
    QString trimmedField(const char* name) const;

    TDM& dm_;
    SessionValues& session_;
    Dialogs& dialogs_;
};

}  // namespace morvalen

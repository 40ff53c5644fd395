#pragma once

#include <QString>
#include <optional>

#include "database/CustomerRecords.h"

class Dialogs;
class TDM;
struct SessionValues;

// Shown when the customer being edited or deleted was deleted by another program (another workstation)
// meanwhile.
extern const QString kCustomerGone;

// The main window's logic: the customer list (the shared `Query_Customer`), its search, and what the
// commands hand to the other windows.
class CustomerList {
public:
    CustomerList(TDM& dm, SessionValues& session, Dialogs& dialogs);

    // The default listing, ordered by id; the first row becomes current.
    void View();
    // The search cascade over id, name, family, phone, mobail, melicode: the first column whose prefix
    // match finds a row gives the list.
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

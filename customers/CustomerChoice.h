#pragma once

#include <optional>

#include "customers/CustomerList.h"
#include "database/Query.h"

namespace morvalen {

class Dialogs;
class TDM;

// The customer chooser's logic: a customer list of its own, searched as the main window's is, from which
// the operator picks the customer that a picture or another customer goes to.
class CustomerChoice {
public:
    CustomerChoice(TDM& dm, Dialogs& dialogs);

    Query& customers() { return customers_; }

    // Every customer, as the chooser opens.
    void View();
    void Search(const QString& typed);
    // The customer on the current row; nothing when the list is empty, when it is the customer the choice
    // is for (the operator is asked to pick another), or when another program deleted it meanwhile
    // (reported, and the list read anew).
    std::optional<NamedCustomer> Choose(qint64 excludedId);

private:
    Query customers_;
    QString searched_;
    Dialogs& dialogs_;
};

}  // namespace morvalen

/*
 * Fills a customer query and picks from its current row, remembering the last search text so that
 * Choose can repeat the search after finding that the customer was deleted.
 */
#include "customers/CustomerChoice.h"

#include "database/UnitDM.h"
#include "seams/Dialogs.h"

namespace morvalen {

CustomerChoice::CustomerChoice(TDM& dm, Dialogs& dialogs)
    : customers_(dm.ADOConnection1), dialogs_(dialogs) {}

void CustomerChoice::View() {
    searched_.clear();
    listCustomers(customers_);
}

void CustomerChoice::Search(const QString& typed) {
    searched_ = typed;
    searchCustomers(customers_, typed);
}

std::optional<NamedCustomer> CustomerChoice::Choose(qint64 excludedId) {
    // An empty list has no current row to check, so it skips this test.
    if (!customers_.IsEmpty() && currentCustomerGone(customers_)) {
        dialogs_.inform(kCustomerGone);
        Search(searched_);
        return std::nullopt;
    }
    const std::optional<NamedCustomer> chosen = currentCustomer(customers_);
    // The list still shows the excluded customer; it is refused only here.
    if (chosen && chosen->id == excludedId) {
        dialogs_.inform(QStringLiteral("لطفا مشتري ديگري را انتخاب کنيد"));
        return std::nullopt;
    }
    return chosen;
}

}  // namespace morvalen

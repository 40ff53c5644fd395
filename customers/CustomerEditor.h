#pragma once

#include "customers/CustomerList.h"

namespace morvalen {

// The customer editor's logic: the mobile-number checks, the duplicate check, the insert or update.
class CustomerEditor {
public:
    CustomerEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs);

    // Where the editor's focus goes after a refused save.
    enum class Refusal { None, MobileField, NameFieldSelected };

    // Saves the typed fields as a new customer (`Flag` = 1) or over the one opened (`Flag` = 2).
    // Refusal::None means saved (or nothing to do for another mode, or the opened customer deleted by
    // another program meanwhile, which is reported): the window closes and the main window's list is
    // reloaded.
    Refusal Save(const CustomerFields& typed);

private:
    TDM& dm_;
    const SessionValues& session_;
    Dialogs& dialogs_;
};

}  // namespace morvalen

/*
 * Validates what was typed for a customer and then writes it, by insert or by update as the
 * session's Flag says. Save trims first, so the checks and the stored row see the same text, and
 * it stops at the first check that fails, after telling the operator why.
 */
#include "customers/CustomerEditor.h"

#include "database/CustomerRecords.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"
#include "seams/Dialogs.h"
#include "session/SessionValues.h"

namespace morvalen {

namespace {

constexpr int mobileLength = 11;

CustomerFields trimmed(const CustomerFields& typed) {
    return {trimmedText(typed.name), trimmedText(typed.family), trimmedText(typed.phone),
            trimmedText(typed.mobail)};
}

}  // namespace

CustomerEditor::CustomerEditor(TDM& dm, const SessionValues& session, Dialogs& dialogs)
    : dm_(dm), session_(session), dialogs_(dialogs) {}

CustomerEditor::Refusal CustomerEditor::Save(const CustomerFields& typed) {
    const CustomerFields fields = trimmed(typed);
    if (fields.mobail.isEmpty()) {
        dialogs_.inform(QStringLiteral("لطفا شماره موبايل را وارد کنيد"));
        return Refusal::MobileField;
    }
    if (fields.mobail.size() != mobileLength) {
        dialogs_.inform(QStringLiteral("شماره موبايلي که وارد کرده ايد اشتباه مي باشد"));
        return Refusal::MobileField;
    }
    // mobileTaken gets only the number, so it cannot tell the edited customer's own row from
    // another's. In mode 2 an unchanged number therefore skips the check; in mode 1 the check
    // always runs.
    const bool checkDuplicate =
        session_.Flag == 1 || (session_.Flag == 2 && fields.mobail != session_.old_mobail);
    if (checkDuplicate && mobileTaken(dm_.ADOConnection1, fields.mobail)) {
        dialogs_.inform(QStringLiteral("اين اطلاعات قبلا ثبت شده است لطفا بيشتر دقت نماييد"));
        return Refusal::NameFieldSelected;
    }
    if (session_.Flag == 1)
        insertCustomer(dm_.ADOConnection1, fields);
    else if (session_.Flag == 2 && !updateCustomer(dm_.ADOConnection1, session_.editedCustomerId, fields))
        dialogs_.inform(kCustomerGone);
    return Refusal::None;
}

}  // namespace morvalen

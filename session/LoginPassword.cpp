/*
 * Closes and reopens the account table, then edits its current row or appends one when it is
 * empty, and posts the hash before closing again.
 */
#include "session/LoginPassword.h"

#include "database/PasswordHash.h"
#include "database/TrimmedText.h"
#include "database/UnitDM.h"

namespace morvalen {

void storeLoginPassword(TDM& dm, const QString& password) {
    Table& account = dm.Table_account;
    account.Close();
    account.Open();
    if (account.IsEmpty())
        account.Append();
    else
        account.Edit();
    account.setField(QStringLiteral("password"), hashPassword(trimmedText(password)));
    account.Post();
    account.Close();
}

}  // namespace morvalen

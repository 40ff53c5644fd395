#include "session/LoginPassword.h"

#include "database/UnitDM.h"
#include "session/PasswordHash.h"
#include "session/TrimmedText.h"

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

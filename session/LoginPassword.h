#pragma once

#include <QString>

namespace morvalen {

class TDM;

// Stores the login password of the open archive: an Argon2id hash of the trimmed password in the first
// row of `account`, the row added when the table has none. Takes effect at the next login.
void storeLoginPassword(TDM& dm, const QString& password);

}  // namespace morvalen

/*
 * Checks and stores a new login password. Save tests the old password, then the repeated one, and
 * writes only when both pass. A failed check shows its own message, so Save itself speaks only on
 * success. Comparisons ignore what trimmedText removes, on both sides.
 */
#include "session/ChangePassword.h"

#include "database/TrimmedText.h"
#include "seams/Dialogs.h"
#include "session/LoginPassword.h"

namespace morvalen {

ChangePassword::ChangePassword(TDM& dm, Dialogs& dialogs, const QString& loginPassword)
    : dm_(dm), dialogs_(dialogs), loginPassword_(trimmedText(loginPassword)) {}

bool ChangePassword::oldPasswordMatches(const QString& oldPassword) {
    if (trimmedText(oldPassword) == loginPassword_)
        return true;
    dialogs_.inform(QStringLiteral("كلمه عبور قديم صحيح نميباشد"));
    return false;
}

bool ChangePassword::newPasswordsMatch(const QString& newPassword, const QString& repeated) {
    if (trimmedText(newPassword) == trimmedText(repeated))
        return true;
    dialogs_.inform(QStringLiteral("كلمه عبور يكسان نميباشد"));
    return false;
}

ChangePassword::Outcome ChangePassword::Save(const QString& oldPassword, const QString& newPassword,
                                             const QString& repeated) {
    if (!oldPasswordMatches(oldPassword))
        return Outcome::WrongOldPassword;
    if (!newPasswordsMatch(newPassword, repeated))
        return Outcome::NewPasswordsDiffer;
    // loginPassword_ stays as it was, so another change through the same object still asks for the
    // password typed at login.
    storeLoginPassword(dm_, newPassword);
    dialogs_.inform(QStringLiteral("كلمه عبور به درستي تغيير كرد"));
    return Outcome::Saved;
}

}  // namespace morvalen

#pragma once

#include <QString>

namespace morvalen {

class Dialogs;
class TDM;

// The change-password window's logic. The old password is the one typed at this run's login; the new
// one is stored as a hash in the first row of `account`, taking effect at the next login.
class ChangePassword {
public:
    ChangePassword(TDM& dm, Dialogs& dialogs, const QString& loginPassword);

    enum class Outcome { Saved, WrongOldPassword, NewPasswordsDiffer };

    // The checks in order, then the new password stored and the success message shown.
    Outcome Save(const QString& oldPassword, const QString& newPassword, const QString& repeated);
    // The checks of Enter in the old-password and the repeat field; each shows its message when false.
    bool oldPasswordMatches(const QString& oldPassword);
    bool newPasswordsMatch(const QString& newPassword, const QString& repeated);

private:
    TDM& dm_;
    Dialogs& dialogs_;
    QString loginPassword_;
};

}  // namespace morvalen

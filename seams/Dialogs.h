#pragma once

#include <QString>

namespace morvalen {

// Every message and question of the program goes through this seam, so that the windows and the
// logic never open a message box themselves and tests can read the texts and answer them.
enum class DialogIcon { Warning, Error };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message with one OK button.
    virtual void inform(const QString& text) = 0;
    // A question with the buttons Yes and No; true only for Yes.
    virtual bool ask(const QString& text, DialogIcon icon) = 0;
};

}  // namespace morvalen

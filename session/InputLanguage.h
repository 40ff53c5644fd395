#pragma once

#include <QString>

namespace morvalen {

// Switches the input language of the program. The identifiers are the keyboard-layout texts of the
// system ("00000429" Persian, "000000409" English); a layout that cannot be activated leaves the
// language as it was, silently.
class InputLanguage {
public:
    virtual ~InputLanguage() = default;
    virtual void activate(const QString& layoutIdentifier) = 0;

    // The program's two input languages: Persian for names and descriptions, English for passwords.
    void activatePersian() { activate(QStringLiteral("00000429")); }
    void activateEnglish() { activate(QStringLiteral("000000409")); }
};

// Locks the XKB group whose layout is "ir" (Persian) or "us" (English) on the X11 display of the
// application; does nothing where there is no X11 display or no such group.
class XkbInputLanguage : public InputLanguage {
public:
    void activate(const QString& layoutIdentifier) override;
};

}  // namespace morvalen

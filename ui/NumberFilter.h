#pragma once

#include <QObject>

class QLineEdit;

namespace morvalen {

// The filter of the telephone fields: of the characters typed, by a key with any modifiers or by an
// input method, it keeps only the ASCII digits, the full stop, the percent sign and the apostrophe;
// every other typed character is discarded before it reaches the field. Editing keys (Backspace,
// Delete, arrows, Home, End, selection, undo, paste) work as in any field. Pasted text is not filtered,
// but the field holds at most 11 characters, which cuts it.
class NumberFilter : public QObject {
public:
    static constexpr int maximumLength = 11;

    static void install(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NumberFilter(QObject* parent);
};

}  // namespace morvalen

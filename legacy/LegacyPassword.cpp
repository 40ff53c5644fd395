#include "legacy/LegacyPassword.h"

#include <algorithm>

#include "database/TrimmedText.h"
#include "legacy/PasswordScrambler.h"

namespace morvalen {

namespace {

// A slip that turns each key into another one the same way (Caps Lock, Shift, another layout) shifts
// the whole text by one constant when the text repeats one character, or holds only letters of one case
// (a letter and its other case lie the same distance apart).
bool aSlipShiftsItUniformly(const QString& text) {
    const auto all = [&text](auto holds) { return std::all_of(text.cbegin(), text.cend(), holds); };
    return all([&text](QChar c) { return c == text.front(); }) || all([](QChar c) { return c.isLower(); }) ||
           all([](QChar c) { return c.isUpper(); });
}

}  // namespace

bool legacyPasswordAccepted(const QString& stored, const QString& typed, std::optional<int> namedOffset) {
    const QString storedText = trimmedText(stored);
    const QString typedText = trimmedText(typed);
    if (Code(typedText, namedOffset.value_or(kDefaultScrambleOffset)) == storedText)
        return true;
    if (namedOffset || typedText.isEmpty() || typedText.size() != storedText.size() ||
        aSlipShiftsItUniformly(typedText))
        return false;
    const int shift = storedText.front().unicode() - typedText.front().unicode();
    return Code(typedText, shift) == storedText;
}

}  // namespace morvalen

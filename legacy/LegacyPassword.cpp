#include "legacy/LegacyPassword.h"

#include "session/TrimmedText.h"

namespace {

char16_t shiftOf(QChar typed, QChar stored) {
    return char16_t(stored.unicode() - typed.unicode());
}

}  // namespace

bool legacyPasswordAccepted(const QString& stored, const QString& typed, std::optional<int> offset) {
    const QString storedText = trimmedText(stored);
    const QString typedText = trimmedText(typed);
    if (storedText.size() != typedText.size())
        return false;
    if (typedText.isEmpty())
        return true;
    const char16_t shift = offset ? char16_t(*offset) : shiftOf(typedText[0], storedText[0]);
    for (qsizetype i = 0; i < typedText.size(); ++i) {
        if (shiftOf(typedText[i], storedText[i]) != shift)
            return false;
    }
    return true;
}

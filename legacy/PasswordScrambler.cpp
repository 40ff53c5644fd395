/*
 * Shifts each UTF-16 code by K, or by -K to undo it; the cast to char16_t wraps, so 65535 shifted
 * by 21 becomes 20.
 */
#include "legacy/PasswordScrambler.h"

namespace morvalen {

namespace {

QString shifted(const QString& text, int offset) {
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = QChar(static_cast<char16_t>(text[i].unicode() + offset));
    return result;
}

}  // namespace

QString Code(const QString& text, int K) {
    return shifted(text, K);
}

QString DeCode(const QString& text, int K) {
    return shifted(text, -K);
}

}  // namespace morvalen

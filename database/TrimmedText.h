#pragma once

#include <QString>

namespace morvalen {

// Text without its leading and trailing characters of code 32 or less: the form in which every value
// typed or read from a text column is compared, stored and shown.
inline QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace morvalen

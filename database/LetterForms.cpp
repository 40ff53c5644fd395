/*
 * Folds letter forms in two places from one table of pairs, in memory for a typed text and in SQL
 * for a column, so that both sides of a comparison agree on letters and digits.
 */
#include "database/LetterForms.h"

#include <array>
#include <utility>

namespace morvalen {

namespace {

// Each form and the form it folds to.
const std::array<std::pair<char16_t, char16_t>, 22> foldings = [] {
    std::array<std::pair<char16_t, char16_t>, 22> pairs{};
    pairs[0] = {u'\u064A', u'\u06CC'};
    pairs[1] = {u'\u0643', u'\u06A9'};
    for (char16_t digit = 0; digit < 10; ++digit) {
        // Digit 4 fills places 6 and 16; two letters and twice ten digits make the 22.
        pairs[2 + digit] = {static_cast<char16_t>(u'\u06F0' + digit), static_cast<char16_t>(u'0' + digit)};
        pairs[12 + digit] = {static_cast<char16_t>(u'\u0660' + digit), static_cast<char16_t>(u'0' + digit)};
    }
    return pairs;
}();

}  // namespace

QString foldedLetterForms(const QString& text) {
    QString folded = text;
    for (QChar& character : folded) {
        if (character >= u'A' && character <= u'Z')
            character = QChar(character.unicode() + (u'a' - u'A'));
        // No target is itself a form in the table, so the order of the pairs does not matter.
        for (const auto& [form, target] : foldings)
            if (character.unicode() == form)
                character = QChar(target);
    }
    return folded;
}

// Nests 22 replace() calls around the column; unlike foldedLetterForms it leaves letter case
// alone.
QString foldedColumnSql(const QString& column) {
    QString sql = column;
    for (const auto& [form, target] : foldings)
        sql = QStringLiteral("replace(") + sql + QStringLiteral(",'") + QChar(form) + QStringLiteral("','") +
              QChar(target) + QStringLiteral("')");
    return sql;
}

}  // namespace morvalen

/*
 * Builds LIKE patterns and conditions that agree on the backslash as escape character.
 */
#include "database/LikePattern.h"

namespace morvalen {

QString likePrefix(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 1);
    for (const QChar character : text) {
        // 50%_ becomes 50\%\_%, where only the last % is a wildcard.
        if (character == u'%' || character == u'_' || character == u'\\')
            pattern += u'\\';
        pattern += character;
    }
    return pattern + u'%';
}

QString likeCondition(const QString& column, const QString& parameter) {
    return column + QStringLiteral(" like ") + parameter + QStringLiteral(" escape '\\'");
}

}  // namespace morvalen

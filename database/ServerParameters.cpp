/*
 * Rewrites a statement's parameters into numbered ones in a single pass from left to right. Each
 * turn of the loop in numberedParameters copies or replaces one piece and moves past it; numberOf
 * keeps the names, whose order gives the numbers.
 */
#include "database/ServerParameters.h"

namespace morvalen {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The index just past a quoted text or name that opens at begin.
qsizetype pastQuoted(const QString& sql, qsizetype begin) {
    const QChar quote = sql[begin];
    qsizetype at = begin + 1;
    while (at < sql.size()) {
        // A doubled quote is part of the text and does not end it: 'it''s' is one piece.
        if (sql[at] == quote && at + 1 < sql.size() && sql[at + 1] == quote)
            at += 2;
        else if (sql[at] == quote)
            return at + 1;
        else
            ++at;
    }
    // A text that is never closed reaches to the end of the statement.
    return at;
}

// A name used before keeps its number; a position (no name) is always new.
int numberOf(NumberedStatement& statement, const QString& name) {
    // With P1 and P2 already listed, p1 gives 1, while a question mark skips the search and gives
    // 3.
    for (int i = 0; !name.isEmpty() && i < statement.names.size(); ++i)
        if (statement.names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    statement.names << name;
    return static_cast<int>(statement.names.size());
}

}  // namespace

NumberedStatement numberedParameters(const QString& sql) {
    NumberedStatement statement;
    qsizetype at = 0;
    while (at < sql.size()) {
        const QChar c = sql[at];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pastQuoted(sql, at);
            statement.sql += sql.mid(at, end - at);
            at = end;
        } else if (c == u':' && at + 1 < sql.size() && sql[at + 1] == u':') {
            // Both colons are taken at once; otherwise the second one in x::text would start a
            // parameter named text.
            statement.sql += QStringLiteral("::");
            at += 2;
        } else if (c == u':' && at + 1 < sql.size() && isNameStart(sql[at + 1])) {
            qsizetype end = at + 1;
            while (end < sql.size() && isNamePart(sql[end]))
                ++end;
            statement.sql += u'$' + QString::number(numberOf(statement, sql.mid(at + 1, end - at - 1)));
            at = end;
        } else if (c == u'?') {
            statement.sql += u'$' + QString::number(numberOf(statement, QString()));
            ++at;
        } else {
            statement.sql += c;
            ++at;
        }
    }
    return statement;
}

}  // namespace morvalen

/*
 * Builds and reads the semicolon-separated text that names an archive and its database password.
 * Both directions share one quoting rule, so a value that had to be quoted comes back unchanged.
 * The parser walks the text with a single position that readValue moves past each value.
 */
#include "database/ConnectionText.h"

#include <stdexcept>

namespace morvalen {

namespace {

bool needsQuotes(const QString& value) {
    return value.contains(u';') || value.contains(u'"') || value.contains(u'\'') || value != value.trimmed();
}

QString quoted(const QString& value) {
    if (!needsQuotes(value))
        return value;
    QString inner = value;
    // A quote inside a quoted value is doubled, so a"b is written as "a""b" and readValue folds
    // the pair back into one.
    inner.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + inner + u'"';
}

// Reads one value starting at pos, which is left after the value's terminating semicolon.
QString readValue(const QString& text, qsizetype& pos) {
    // At the end of the text this is a null character, so a final "Key=" takes the unquoted path
    // and yields an empty value.
    const QChar quote = pos < text.size() ? text[pos] : QChar();
    if (quote != u'"' && quote != u'\'') {
        qsizetype end = text.indexOf(u';', pos);
        if (end < 0)
            end = text.size();
        QString value = text.mid(pos, end - pos).trimmed();
        // With no semicolon left, this puts pos one past the text size, which is why the callers
        // compare with < and not !=.
        pos = end + 1;
        return value;
    }
    QString value;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != quote) {
            value += text[pos];
        } else if (pos + 1 < text.size() && text[pos + 1] == quote) {
            value += quote;
            ++pos;
        } else {
            break;
        }
    }
    if (pos >= text.size())
        throw std::invalid_argument("connection text: unterminated quoted value");
    ++pos;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    if (pos < text.size() && text[pos] != u';')
        throw std::invalid_argument("connection text: text after a quoted value");
    ++pos;
    return value;
}

}  // namespace

QString buildConnectionText(const QString& databasePath, const QString& databasePassword) {
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_qs + quoted(databasePath) +
           u";Persist Security Info=True;Jet OLEDB:Database Password="_qs + quoted(databasePassword);
}

ConnectionTarget parseConnectionText(const QString& text) {
    ConnectionTarget target;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype equals = text.indexOf(u'=', pos);
        if (equals < 0)
            throw std::invalid_argument("connection text: key without value");
        const QString key = text.mid(pos, equals - pos).trimmed();
        pos = equals + 1;
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        const QString value = readValue(text, pos);
        // Keys other than these two are skipped, and a repeated key keeps its last value.
        if (key.compare(u"Data Source"_qs, Qt::CaseInsensitive) == 0)
            target.dataSource = value;
        else if (key.compare(u"Jet OLEDB:Database Password"_qs, Qt::CaseInsensitive) == 0)
            target.databasePassword = value;
    }
    return target;
}

}  // namespace morvalen

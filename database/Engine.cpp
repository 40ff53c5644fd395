#include "database/Engine.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace morvalen {

namespace {

// The URI without its scheme, up to its parameters.
QString beforeParameters(const QString& uri) {
    return uri.section(QStringLiteral("://"), 1).section(u'?', 0, 0);
}

// What libpq reads as the URI's password, or nothing when it cannot read the URI.
QString passwordAsLibpqReadsIt(const QString& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    PQfreemem(error);
    QString password;
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val)
            password = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return password;
}

// Whether libpq and a strict reading of the URI take the same text for its password. Only then do
// libpq's words about the URI quote no piece of it: about a URI it reads otherwise, they may quote a
// host or a port cut from the password, or the text it could not decode.
bool passwordReadsAsWritten(const QString& uri) {
    const QUrl strict(uri, QUrl::StrictMode);
    if (!strict.isValid())
        return false;
    QString written = strict.password(QUrl::FullyDecoded);
    if (written.isEmpty())
        written = QUrlQuery(strict).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    return !written.isEmpty() && passwordAsLibpqReadsIt(uri) == written;
}

bool readsAsWritten(const QString& uri) {
    return !carriesPassword(uri) || passwordReadsAsWritten(uri);
}

}  // namespace

// Generous on purpose: a user part with a colon, or a parameter that names a password in any spelling,
// may hold a password even where neither libpq nor QUrl reads one.
bool carriesPassword(const QString& name) {
    const QUrl uri(name);
    if (!uri.password().isEmpty() || QUrlQuery(uri).hasQueryItem(QStringLiteral("password")))
        return true;
    const QString authority = beforeParameters(name);
    const qsizetype at = authority.lastIndexOf(u'@');
    const QString parameters = QUrl::fromPercentEncoding(name.section(u'?', 1).toUtf8());
    return (at >= 0 && authority.left(at).contains(u':')) ||
           parameters.contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

QString shownArchiveName(const QString& name) {
    if (!isServerArchiveName(name))
        return name;
    if (!readsAsWritten(name)) {
        const QString authority = beforeParameters(name);
        return name.section(QStringLiteral("://"), 0, 0) + QStringLiteral("://***@") +
               authority.mid(authority.lastIndexOf(u'@') + 1);
    }
    QUrl uri(name);
    QUrlQuery query(uri);
    query.removeAllQueryItems(QStringLiteral("password"));
    uri.setQuery(query);
    return uri.toString(QUrl::RemovePassword);
}

QString shownServerError(const QString& uri, const QString& why) {
    return readsAsWritten(uri) ? why
                               : QStringLiteral("the URI carries a password but cannot be read as written");
}

QString withPasswordsHidden(const QString& text) {
    static const QRegularExpression uri(QStringLiteral("postgres(ql)?://[^\\s\"'<>]*"));
    QString shown;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = uri.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        shown += text.mid(from, match.capturedStart() - from) + shownArchiveName(match.captured());
        from = match.capturedEnd();
    }
    return shown + text.mid(from);
}

}  // namespace morvalen

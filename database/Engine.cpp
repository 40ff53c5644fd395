#include "database/Engine.h"

#include <QUrl>
#include <QUrlQuery>

bool carriesPassword(const QString& name) {
    const QUrl uri(name);
    return !uri.password().isEmpty() || QUrlQuery(uri).hasQueryItem(QStringLiteral("password"));
}

QString shownArchiveName(const QString& name) {
    if (!isServerArchiveName(name))
        return name;
    QUrl uri(name);
    QUrlQuery query(uri);
    query.removeAllQueryItems(QStringLiteral("password"));
    uri.setQuery(query);
    return uri.toString(QUrl::RemovePassword);
}

/*
 * Quotes SQL identifiers, either always or only where a plain name would not do.
 */
#include "database/Identifier.h"

#include <QRegularExpression>

namespace morvalen {

QString quotedIdentifier(const QString& name) {
    QString inner = name;
    // A quote inside is doubled: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString identifierInStatement(const QString& name) {
    // 1400 begins with a digit, so it gets quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch() ? name : quotedIdentifier(name);
}

}  // namespace morvalen

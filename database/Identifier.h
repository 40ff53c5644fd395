#pragma once

#include <QString>

namespace morvalen {

// An SQL identifier in double quotes, for names such as a yearly table "1400".
QString quotedIdentifier(const QString& name);

// An SQL identifier as the data layer's statements write it: a plain name as it is, so that it means the
// same table or column on both engines (the server folds a plain name to lower case and keeps a quoted
// one as written), any other name quoted.
QString identifierInStatement(const QString& name);

}  // namespace morvalen

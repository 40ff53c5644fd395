#pragma once

#include <QString>

namespace morvalen {

// Searches match what was typed as it is: the wildcards of LIKE (% and _) and the backslash in a typed
// text stand for themselves. Both engines are told the escape character, as SQLite has none of its own
// and the server's default is the backslash.

// The pattern of the texts that begin with text.
QString likePrefix(const QString& text);

// The condition that a column matches the pattern given as the parameter (":P1").
QString likeCondition(const QString& column, const QString& parameter);

}  // namespace morvalen

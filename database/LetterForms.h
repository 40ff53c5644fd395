#pragma once

#include <QString>

namespace morvalen {

// Persian text reaches the archive in two forms: the legacy keyboard typed Arabic Yeh and Kaf
// (U+064A, U+0643), today's layouts type Persian Yeh and Keheh (U+06CC, U+06A9), and digits come as
// Persian, Arabic-Indic or ASCII. Searches compare the folded forms, so that either form finds the
// other while stored texts stay as they were typed.

// The text in its folded form: Persian Yeh and Keheh, ASCII digits, ASCII letters in lower case (as
// the server's folded columns hold them; SQLite's LIKE ignores their case anyway).
QString foldedLetterForms(const QString& text);

// An SQL expression giving the folded form of a column, built from the engine's own replace(), so
// that any program writing the archive keeps the folded columns right.
QString foldedColumnSql(const QString& column);

}  // namespace morvalen

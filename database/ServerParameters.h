#pragma once

#include <QString>
#include <QStringList>

namespace morvalen {

// A statement with named parameters (":P1") or question marks, as the data layer writes them, in the
// form the server takes: numbered parameters ($1, $2, ...). A name used twice is one parameter; names
// match without regard to letter case. Quoted texts and names, and "::" casts, are left alone.
struct NumberedStatement {
    QString sql;
    QStringList names;  // the name of each numbered parameter, in order; empty for a question mark
};

NumberedStatement numberedParameters(const QString& sql);

}  // namespace morvalen

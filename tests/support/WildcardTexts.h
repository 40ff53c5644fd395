#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Texts holding the wildcards of LIKE (% and _) and the backslash, which the server's LIKE takes for its
// escape character, and what each typed search finds among them: typed text matches only itself, the
// same on both engines.
namespace wildcardtexts {

inline const QStringList stored = {QStringLiteral("a_b"),     QStringLiteral("axb"),
                                   QStringLiteral("50% off"), QStringLiteral("500 off"),
                                   QStringLiteral("c:\\dir"), QStringLiteral("c:dir")};

struct Search {
    QString typed;
    QStringList found;  // sorted
};

inline const std::vector<Search> searches = {
    {QStringLiteral("a_b"), {QStringLiteral("a_b")}},
    {QStringLiteral("a_"), {QStringLiteral("a_b")}},
    {QStringLiteral("_"), {}},
    {QStringLiteral("50%"), {QStringLiteral("50% off")}},
    {QStringLiteral("%"), {}},
    {QStringLiteral("c:\\"), {QStringLiteral("c:\\dir")}},
    {QStringLiteral("c:\\d"), {QStringLiteral("c:\\dir")}},
    {QStringLiteral("c:d"), {QStringLiteral("c:dir")}},
};

}  // namespace wildcardtexts

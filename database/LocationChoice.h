#pragma once

#include <QString>

namespace morvalen {

// Which archive a login opens, as the login window's location list names it: item 0 ("Local")
// selected means the local database; any other state (another item selected, or none) means the
// list's text, whatever it holds: a server archive's name, a path or a URI.
struct LocationChoice {
    int selectedIndex = 0;
    QString text;
};

}  // namespace morvalen

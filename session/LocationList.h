#pragma once

#include <QString>
#include <QStringList>

#include "database/LocationChoice.h"

namespace morvalen {

// The items of the location list and its selection: "Local" always first, then the server archives
// by name, then at most one path.
struct LocationList {
    QStringList items{QStringLiteral("Local")};
    int selectedIndex = 0;  // -1 when nothing is selected
    int serverCount = 0;

    // Offers the server archives by name after "Local", dropping any path.
    void setServers(const QStringList& names) {
        items = QStringList{items.first()} + names;
        serverCount = static_cast<int>(names.size());
    }
    // Replaces the path after the servers, if there is one, by path.
    void setPath(const QString& path) { items = items.mid(0, pathIndex()) << path; }
    int pathIndex() const { return 1 + serverCount; }
    bool isServer(const QString& text) const { return items.mid(1, serverCount).contains(text); }
    // Selects the item at index; an index without an item leaves nothing selected.
    void select(int index) { selectedIndex = (index >= 0 && index < items.size()) ? index : -1; }
};

}  // namespace morvalen

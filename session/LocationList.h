#pragma once

#include <QString>
#include <QStringList>

// What the login window's database-location list names when a login starts: item 0 ("Local")
// selected means the local database; any other state (item 1 selected, or none) means the list's
// text, whatever it holds.
struct LocationChoice {
    int selectedIndex = 0;
    QString text;
};

// The items of the location list and its selection: "Local" always first, at most one path after it.
struct LocationList {
    QStringList items{QStringLiteral("Local")};
    int selectedIndex = 0;  // -1 when nothing is selected

    // Replaces item 1, if there is one, by path.
    void setPath(const QString& path) { items = QStringList{items.first(), path}; }
    // Selects the item at index; an index without an item leaves nothing selected.
    void select(int index) { selectedIndex = (index >= 0 && index < items.size()) ? index : -1; }
};

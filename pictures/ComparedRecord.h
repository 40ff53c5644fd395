#pragma once

#include <QString>
#include <array>

#include "pictures/ListedPicture.h"

namespace morvalen {

// A picture record of a before-and-after pair: its picture as the windows show it, with its solar date and
// description.
struct ComparedRecord {
    ListedPicture listed;
    QString DDate;
    QString description;
};

// The earlier record first.
using ComparedPair = std::array<ComparedRecord, 2>;

}  // namespace morvalen

#pragma once

#include <QString>
#include <algorithm>

namespace morvalen {

// A yearly picture table, named by its four-digit year: one blob row per picture record, found by
// `radif_info` (= `Image_info.ID`). `sizefile` is created with the table and never written. The
// statements that make one are in SqlDialect.h.

// A yearly table is named by four ASCII digits.
inline bool isYearlyTableName(const QString& name) {
    return name.size() == 4 &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace morvalen

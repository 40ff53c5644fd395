#pragma once

#include <QtGlobal>

namespace morvalen {

// Progress of long work (backup, restore, download, storing a big picture). The window's
// implementation moves its bar and keeps the window painted while the work goes on.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    virtual void setRange(qint64 minimum, qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
};

}  // namespace morvalen

#pragma once

#include <QElapsedTimer>

#include "seams/ProgressDisplay.h"

class QProgressBar;

namespace morvalen {

// Shows progress on a bar and keeps the windows painted while long work runs on the one thread.
// Figures beyond the bar's int range are scaled down; input waits until the work is done.
class BarProgress : public ProgressDisplay {
public:
    explicit BarProgress(QProgressBar* bar);

    void setRange(qint64 minimum, qint64 maximum) override;
    void setPosition(qint64 position) override;

private:
    void keepPainted(bool changed);

    QProgressBar* bar_;
    qint64 minimum_ = 0;
    qint64 scale_ = 1;
    QElapsedTimer sincePainted_;
};

}  // namespace morvalen

#pragma once

#include "ui/BarProgress.h"

class QProgressBar;

namespace morvalen {

// Progress on a bar that is seen only while work reports: the bar appears at the first report and
// hides again at finish(). Until the work announces its size the bar shows that it is busy.
class TransientBarProgress : public ProgressDisplay {
public:
    explicit TransientBarProgress(QProgressBar* bar);

    void setRange(qint64 minimum, qint64 maximum) override;
    void setPosition(qint64 position) override;
    void finish();

private:
    void appear();

    QProgressBar* bar_;
    BarProgress progress_;
};

}  // namespace morvalen

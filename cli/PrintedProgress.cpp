#include "cli/PrintedProgress.h"

#include <QElapsedTimer>

#include "cli/Console.h"

namespace {

constexpr qint64 kProgressEveryMs = 250;

}  // namespace

std::function<void(qint64 done, qint64 total)> printedProgress(ImportStep step) {
    return [step, printed = qint64(-1), sincePrinted = QElapsedTimer()](qint64 done, qint64 total) mutable {
        const qint64 hundredths = total > 0 ? 100 * done / total : 100;
        if (hundredths == printed && sincePrinted.isValid() && sincePrinted.elapsed() < kProgressEveryMs)
            return;
        printed = hundredths;
        sincePrinted.start();
        out() << progressLine({step, done, total}) << Qt::endl;
    };
}

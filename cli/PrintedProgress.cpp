/*
 * Makes progress callbacks that print only now and then; the state for this lives in the returned
 * function itself.
 */
#include "cli/PrintedProgress.h"

#include <QElapsedTimer>

#include "cli/Console.h"

namespace morvalen {

namespace {

constexpr qint64 kProgressEveryMs = 250;

}  // namespace

std::function<void(qint64 done, qint64 total)> printedProgress(ImportStep step) {
    return printedProgress([step](qint64 done, qint64 total) { return progressLine({step, done, total}); });
}

std::function<void(qint64 done, qint64 total)> printedProgress(
    const std::function<QString(qint64 done, qint64 total)>& line) {
    return [line, printed = qint64(-1), sincePrinted = QElapsedTimer()](qint64 done, qint64 total) mutable {
        // Whole-number division: of 2000 records, 19 give 0 and 20 give 1. An empty job counts as
        // complete, which also avoids dividing by zero.
        const qint64 hundredths = total > 0 ? 100 * done / total : 100;
        // The timer is invalid until the first print, so the first call always prints.
        if (hundredths == printed && sincePrinted.isValid() && sincePrinted.elapsed() < kProgressEveryMs)
            return;
        printed = hundredths;
        sincePrinted.start();
        out() << line(done, total) << Qt::endl;
    };
}

}  // namespace morvalen

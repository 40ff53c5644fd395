#pragma once

#include <QtGlobal>
#include <functional>

#include "legacy/ImportLines.h"

namespace morvalen {

// Prints a progress line of the step (see ImportLines.h) when another hundredth is done, and at least a
// few times a second as a sign of life.
std::function<void(qint64 done, qint64 total)> printedProgress(ImportStep step);
// The same for another job, whose line says what it is doing.
std::function<void(qint64 done, qint64 total)> printedProgress(
    const std::function<QString(qint64 done, qint64 total)>& line);

}  // namespace morvalen

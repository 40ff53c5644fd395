#pragma once

#include <QString>
#include <optional>

#include "legacy/ConversionSummary.h"

namespace morvalen {

// What `morvalen-cli import` and `legacy-password` tell the program that runs them: lines on standard
// output, ending with "done" when all went well, and the exit status.

inline const QString kDoneLine = QStringLiteral("done");
// The exit status when the typed password does not open the legacy archive.
constexpr int kWrongPasswordStatus = 3;

// "table ROWS DIGEST NAME", the name last, as it may hold blanks.
QString summaryLine(const TableSummary& summary);
std::optional<TableSummary> parseSummaryLine(const QString& line);

// "converting DONE of TOTAL bytes", "previewing DONE of TOTAL records", "verifying DONE of TOTAL bytes".
enum class ImportStep { Converting, Previewing, Verifying };

struct ImportProgress {
    ImportStep step;
    qint64 done = 0;
    qint64 total = 0;
};

QString progressLine(const ImportProgress& progress);
std::optional<ImportProgress> parseProgressLine(const QString& line);

}  // namespace morvalen

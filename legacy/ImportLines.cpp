/*
 * Turns table summaries and progress reports into single lines of text and back again. Each format
 * string has a regular expression that mirrors it, so the two must change together. Both progress
 * functions share one table of words, and a line that does not fit gives nullopt instead of an
 * exception.
 */
#include "legacy/ImportLines.h"

#include <QRegularExpression>
#include <array>

namespace morvalen {

QString summaryLine(const TableSummary& summary) {
    return QStringLiteral("table %1 %2 %3")
        .arg(summary.rows)
        .arg(QString::fromLatin1(summary.digest), summary.table);
}

// The name takes the whole rest of the line, so "my notes" keeps its blank. An empty name or a
// digest in upper case does not match.
std::optional<TableSummary> parseSummaryLine(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^table (\\d+) ([0-9a-f]{64}) (.+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return TableSummary{match.captured(3), match.captured(1).toLongLong(), match.captured(2).toLatin1()};
}

namespace {

struct StepWords {
    ImportStep step;
    QString name;
    QString unit;
};

// A new ImportStep needs a row here: without one progressLine returns an empty string.
const std::array<StepWords, 3>& stepWords() {
    static const std::array<StepWords, 3> words = {{
        {ImportStep::Converting, QStringLiteral("converting"), QStringLiteral("bytes")},
        {ImportStep::Previewing, QStringLiteral("previewing"), QStringLiteral("records")},
        {ImportStep::Verifying, QStringLiteral("verifying"), QStringLiteral("bytes")},
    }};
    return words;
}

}  // namespace

QString progressLine(const ImportProgress& progress) {
    for (const StepWords& words : stepWords()) {
        if (words.step == progress.step)
            return QStringLiteral("%1 %2 of %3 %4")
                .arg(words.name)
                .arg(progress.done)
                .arg(progress.total)
                .arg(words.unit);
    }
    return {};
}

std::optional<ImportProgress> parseProgressLine(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^([a-z]+) (\\d+) of (\\d+) ([a-z]+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    for (const StepWords& words : stepWords()) {
        // Word and unit must come from the same row: "previewing 3 of 10 bytes" fits the pattern
        // but is refused.
        if (words.name == match.captured(1) && words.unit == match.captured(4))
            return ImportProgress{words.step, match.captured(2).toLongLong(), match.captured(3).toLongLong()};
    }
    return std::nullopt;
}

}  // namespace morvalen

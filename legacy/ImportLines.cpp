#include "legacy/ImportLines.h"

#include <QRegularExpression>

QString summaryLine(const TableSummary& summary) {
    return QStringLiteral("table %1 %2 %3")
        .arg(summary.rows)
        .arg(QString::fromLatin1(summary.digest), summary.table);
}

std::optional<TableSummary> parseSummaryLine(const QString& line) {
    static const QRegularExpression pattern(QStringLiteral("^table (\\d+) ([0-9a-f]{64}) (.+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return TableSummary{match.captured(3), match.captured(1).toLongLong(), match.captured(2).toLatin1()};
}

QString progressLine(const ImportProgress& progress) {
    const QString step =
        progress.step == ImportStep::Converting ? QStringLiteral("converting") : QStringLiteral("verifying");
    return QStringLiteral("%1 %2 of %3 bytes").arg(step).arg(progress.done).arg(progress.total);
}

std::optional<ImportProgress> parseProgressLine(const QString& line) {
    static const QRegularExpression pattern(
        QStringLiteral("^(converting|verifying) (\\d+) of (\\d+) bytes$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const ImportStep step =
        match.captured(1) == u"converting" ? ImportStep::Converting : ImportStep::Verifying;
    return ImportProgress{step, match.captured(2).toLongLong(), match.captured(3).toLongLong()};
}

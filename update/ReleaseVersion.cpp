/*
 * Parses version texts strictly and compares them number by number; a text that does not parse
 * makes the comparison false.
 */
#include "update/ReleaseVersion.h"

#include <QRegularExpression>

namespace morvalen {

std::optional<QVersionNumber> releaseVersion(const QString& text) {
    static const QRegularExpression numbersAndDots(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(\\.[0-9]+)*")));
    if (!numbersAndDots.match(text).hasMatch())
        return std::nullopt;
    // Trailing zeros go: 1400.08.06.0 becomes 1400.8.6, equal to what 1400.08.06 gives.
    return QVersionNumber::fromString(text).normalized();
}

bool isNewerRelease(const QString& candidate, const QString& installed) {
    const std::optional<QVersionNumber> newer = releaseVersion(candidate);
    const std::optional<QVersionNumber> older = releaseVersion(installed);
    return newer && older && *newer > *older;
}

}  // namespace morvalen

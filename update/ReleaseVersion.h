#pragma once

#include <QString>
#include <QVersionNumber>
#include <optional>

namespace morvalen {

// A release's version text, such as "1400.08.06": numbers separated by dots and nothing else. Releases
// are ordered by their numbers, so "1400.10.01" comes after "1400.09.30" and "1400.08.06.0" is
// "1400.08.06" again.
std::optional<QVersionNumber> releaseVersion(const QString& text);

// True only when both are version texts and candidate names a later release than installed.
bool isNewerRelease(const QString& candidate, const QString& installed);

}  // namespace morvalen

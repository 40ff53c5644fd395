#pragma once

#include <QString>
#include <optional>

// Whether a typed login password opens a legacy archive whose `account` row stores `stored`.
// The old program stored the password with every UTF-16 code shifted by one constant offset K
// (modulo 65536). Both texts are trimmed of leading and trailing characters of code 32 or less;
// the stored one must then be the typed one shifted by K: by `offset` when it is given, else by
// any one constant.
bool legacyPasswordAccepted(const QString& stored, const QString& typed, std::optional<int> offset);

#pragma once

#include <QString>
#include <optional>

namespace morvalen {

// Whether a typed login password opens a legacy archive whose `account` row stores `stored`.
// The old program stored the password with every UTF-16 code shifted by one constant offset K
// (modulo 65536). Both texts are trimmed of leading and trailing characters of code 32 or less, and the
// stored one must then be the typed one shifted by K.
//
// K is the offset the settings name, else the built-in default. With none named, an archive written
// with another offset still opens with its own password, as long as the shift cannot come from a slip
// of the keyboard: a password that differs from the real one only in letter case (Caps Lock on a
// password of letters of one case), or a password of one repeated character (any wrong one is a uniform
// shift), is then refused. Such passwords open an archive of another offset only once its offset is named.
bool legacyPasswordAccepted(const QString& stored, const QString& typed, std::optional<int> namedOffset);

}  // namespace morvalen

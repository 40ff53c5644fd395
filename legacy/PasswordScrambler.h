#pragma once

#include <QString>

namespace morvalen {

// The legacy password scrambler: every 16-bit code shifted by one offset K, modulo 65536.
// Kept to read the passwords of legacy archives; new passwords are stored as hashes.
QString Code(const QString& text, int K);
QString DeCode(const QString& text, int K);

// The offset that archives of existing installations were written with.
constexpr int kDefaultScrambleOffset = 21;

}  // namespace morvalen

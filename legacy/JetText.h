#pragma once

#include <QByteArrayView>
#include <QString>

namespace morvalen {

// Decodes the stored bytes of a Jet 4 text value into the exact UTF-16 text that was stored.
// Jet 4 keeps text as UTF-16LE, or in its "compressed" form: the marker FF FE, then segments
// separated by zero bytes, alternating between one byte per character (high byte zero) and
// two bytes per character, starting with one byte. Throws JetError on bytes that cannot be text.
QString decodeJet4Text(QByteArrayView stored);

}  // namespace morvalen

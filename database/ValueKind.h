#pragma once

#include <QVariant>

namespace morvalen {

// How both engines take a value: integers and truth values as 64-bit integers, byte arrays as blobs, and
// anything else as its text.
enum class ValueKind { Null, Integer, Real, Bytes, Text };

ValueKind valueKindOf(const QVariant& value);

}  // namespace morvalen

/*
 * Sorts a QVariant by its stored type alone, not by its content: a string "12" is Text, and so is
 * a null QString, because its type is still that of a string.
 */
#include "database/ValueKind.h"

namespace morvalen {

ValueKind valueKindOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return ValueKind::Null;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return ValueKind::Integer;
        case QMetaType::Double:
            return ValueKind::Real;
        case QMetaType::QByteArray:
            return ValueKind::Bytes;
        default:
            return ValueKind::Text;
    }
}

}  // namespace morvalen

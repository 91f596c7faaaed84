#pragma once
#include <cstdint>
#include <string>

#include "services/utilities/Instance.h"
#include "services/utilities/Type.h"

namespace Palvorn::Serialization {

// The scalar types both JSON directions treat by value, recognised by their registered type.
enum class ScalarKind {
    None,
    Boolean,
    Char,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    DateTime,
    TimeSpan,
    String,
};

class JsonScalar {
public:
    static ScalarKind KindOf(const Utilities::Type* type);
    static bool IsNumber(ScalarKind kind) { return kind >= ScalarKind::SByte && kind <= ScalarKind::Decimal; }
    static bool IsInteger(ScalarKind kind) { return kind >= ScalarKind::SByte && kind <= ScalarKind::UInt64; }

    // The value of an integer or enumeration; false for anything else.
    static bool TryGetInteger(const Utilities::Instance& value, std::int64_t& out, std::uint64_t& outUnsigned,
                              bool& isUnsigned);
    // An enumeration value of that type holding the number (any number, member or not).
    static Utilities::Instance MakeEnum(const Utilities::Type* enumType, std::int64_t value);
    // The member's name; the number for a value without a member.
    static std::string EnumText(const Utilities::Type* enumType, std::int64_t value);
};

}  // namespace Palvorn::Serialization

/*
 * Recognises scalar types by comparing a type descriptor with a table of registered ones, and
 * moves integers and enumeration values between raw storage and 64-bit numbers. KindOf is the
 * base: TryGetInteger and MakeEnum use it to learn the width of the storage before they touch the
 * memory. The table is built on first use, after the JSON types have been registered. Enumerations
 * have no kind of their own, so those two methods resolve them to their underlying integer type
 * first.
 */
#include "services/json/JsonScalar.h"

#include <cstring>

#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/TimeSpan.h"
#include "services/json/JsonTypeRegistration.h"

namespace Palvorn::Serialization {

using Utilities::Instance;
using Utilities::Type;
using Utilities::TypeOf;

namespace {

// The slots are indexed by ScalarKind: 16 kinds plus None, whose slot 0 stays null. A new kind
// needs a larger array, an assignment here and a higher loop bound in KindOf.
struct KnownTypes {
    const Type* types[17] = {};
    KnownTypes() {
        // Decimal, DateTime and TimeSpan are registered by this layer, so this has to run before
        // the TypeOf lookups below.
        EnsureJsonTypesRegistered();
        types[static_cast<int>(ScalarKind::Boolean)] = TypeOf<bool>();
        types[static_cast<int>(ScalarKind::Char)] = TypeOf<char16_t>();
        types[static_cast<int>(ScalarKind::SByte)] = TypeOf<std::int8_t>();
        types[static_cast<int>(ScalarKind::Byte)] = TypeOf<std::uint8_t>();
        types[static_cast<int>(ScalarKind::Int16)] = TypeOf<std::int16_t>();
        types[static_cast<int>(ScalarKind::UInt16)] = TypeOf<std::uint16_t>();
        types[static_cast<int>(ScalarKind::Int32)] = TypeOf<std::int32_t>();
        types[static_cast<int>(ScalarKind::UInt32)] = TypeOf<std::uint32_t>();
        types[static_cast<int>(ScalarKind::Int64)] = TypeOf<std::int64_t>();
        types[static_cast<int>(ScalarKind::UInt64)] = TypeOf<std::uint64_t>();
        types[static_cast<int>(ScalarKind::Single)] = TypeOf<float>();
        types[static_cast<int>(ScalarKind::Double)] = TypeOf<double>();
        types[static_cast<int>(ScalarKind::Decimal)] = TypeOf<engine::Decimal>();
        types[static_cast<int>(ScalarKind::DateTime)] = TypeOf<engine::DateTime>();
        types[static_cast<int>(ScalarKind::TimeSpan)] = TypeOf<engine::TimeSpan>();
        types[static_cast<int>(ScalarKind::String)] = TypeOf<std::string>();
    }
};

// C++ runs the initialiser of a local static once, even when several threads arrive together, and
// afterwards the table is only read.
const KnownTypes& Known() {
    static const KnownTypes known;  // built once, before first use
    return known;
}

// Narrows by plain cast, keeping the low bits: 300 written as std::uint8_t stores 44. The address
// must have room for sizeof(T) bytes; copying bytes makes no demand on its alignment.
template <class T>
void WriteAs(void* address, std::int64_t value) {
    const T v = static_cast<T>(value);
    std::memcpy(address, &v, sizeof v);
}

}  // namespace

ScalarKind JsonScalar::KindOf(const Type* type) {
    if (!type) return ScalarKind::None;
    const KnownTypes& k = Known();
    // Starts at 1 to skip the null slot of None. The match is by descriptor identity, so an
    // enumeration gives None even though it is stored as an integer.
    for (int i = 1; i < 17; ++i)
        if (k.types[i] == type) return static_cast<ScalarKind>(i);
    return ScalarKind::None;
}

// Signed values are sign-extended and both outputs carry the same bits: a std::int8_t of -1 gives
// out = -1 and outUnsigned = 18446744073709551615. On false the two numbers are left as the caller
// set them.
bool JsonScalar::TryGetInteger(const Instance& value, std::int64_t& out, std::uint64_t& outUnsigned,
                               bool& isUnsigned) {
    const Type* type = value.GetType();
    if (!type || !value) return false;
    // An enumeration is stored as its underlying integer.
    const Type* storage = type->IsEnum() ? type->GetEnumUnderlyingType() : type;
    const void* p = value.Address();
    isUnsigned = false;
    switch (KindOf(storage)) {
        case ScalarKind::SByte:
            out = *static_cast<const std::int8_t*>(p);
            break;
        case ScalarKind::Int16:
            out = *static_cast<const std::int16_t*>(p);
            break;
        case ScalarKind::Int32:
            out = *static_cast<const std::int32_t*>(p);
            break;
        case ScalarKind::Int64:
            out = *static_cast<const std::int64_t*>(p);
            break;
        case ScalarKind::Byte:
            out = *static_cast<const std::uint8_t*>(p);
            break;
        case ScalarKind::UInt16:
            out = *static_cast<const std::uint16_t*>(p);
            break;
        case ScalarKind::UInt32:
            out = *static_cast<const std::uint32_t*>(p);
            break;
        case ScalarKind::UInt64:
            outUnsigned = *static_cast<const std::uint64_t*>(p);
            // Values above the signed maximum turn negative in `out`, so isUnsigned tells the
            // caller to read outUnsigned instead. Narrower unsigned types fit in 64 signed bits
            // and leave the flag false.
            out = static_cast<std::int64_t>(outUnsigned);
            isUnsigned = true;
            return true;
        default:
            return false;
    }
    outUnsigned = static_cast<std::uint64_t>(out);
    return true;
}

// Creates a default instance and overwrites its storage at the width of the underlying type. The
// result is an empty Instance when the type is null or no enumeration, when no instance can be
// made, or when the underlying type is not an integer.
Instance JsonScalar::MakeEnum(const Type* enumType, std::int64_t value) {
    if (!enumType || !enumType->IsEnum()) return {};
    Instance made = enumType->CreateInstance();
    if (!made) return {};
    void* p = made.Address();
    switch (KindOf(enumType->GetEnumUnderlyingType())) {
        case ScalarKind::SByte:
            WriteAs<std::int8_t>(p, value);
            break;
        case ScalarKind::Byte:
            WriteAs<std::uint8_t>(p, value);
            break;
        case ScalarKind::Int16:
            WriteAs<std::int16_t>(p, value);
            break;
        case ScalarKind::UInt16:
            WriteAs<std::uint16_t>(p, value);
            break;
        case ScalarKind::Int32:
            WriteAs<std::int32_t>(p, value);
            break;
        case ScalarKind::UInt32:
            WriteAs<std::uint32_t>(p, value);
            break;
        case ScalarKind::Int64:
            WriteAs<std::int64_t>(p, value);
            break;
        case ScalarKind::UInt64:
            WriteAs<std::uint64_t>(p, value);
            break;
        default:
            return {};
    }
    return made;
}

// When several members share a value, the first in member order gives the name. The type must not
// be null.
std::string JsonScalar::EnumText(const Type* enumType, std::int64_t value) {
    for (const auto& member : enumType->GetEnumMembers())
        if (member.value == value) return member.name;
    return std::to_string(value);
}

}  // namespace Palvorn::Serialization

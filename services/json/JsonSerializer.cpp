/*
 * Turns a boxed value into compact JSON by appending to the one string in args.builder. Serialize
 * writes null, strings, enumerations and other scalars itself and hands containers and objects to
 * a helper, which calls Serialize again for its parts. Because all levels share the builder, each
 * helper writes its own brackets and commas, and nothing is returned or joined afterwards.
 * args.depth counts the open containers and stops graphs that loop back. AppendObjectValue
 * supplies the bare text of scalars and of dictionary keys; quotes are added by its callers.
 */
#include "services/json/JsonSerializer.h"

#include <cstdint>
#include <vector>

#include "engine/text/CultureInfo.h"
#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/TimeSpan.h"
#include "services/json/ArrayShape.h"
#include "services/json/ICustomJsonSerialization.h"
#include "services/json/Json.h"
#include "services/json/JsonMarkers.h"
#include "services/json/JsonParser.h"
#include "services/json/JsonScalar.h"
#include "services/json/JsonTypeRegistration.h"
#include "services/json/JsonUtility.h"
#include "services/logging/Log.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Serialization {

using FilteredLogger::Log;
using Utilities::FieldInfo;
using Utilities::Instance;
using Utilities::ReflectionUtility;
using Utilities::Type;

namespace {

// JSON needs a point as the decimal separator whatever the locale of the machine, so numbers and
// dates are formatted with this culture.
const engine::CultureInfo& Invariant() {
    return engine::CultureInfo::Invariant();
}

// Dictionary keys arrive already quoted; any other key is quoted as it is.
void SerializeKey(std::string& out, std::string_view key) {
    if (key.find('"') != std::string_view::npos) {
        out += key;
        return;
    }
    out += '"';
    out += key;
    out += '"';
}

// Besides true arrays this accepts types that carry an ArrayShape attribute, which describes their
// dimensions.
bool IsArrayType(const Type* type) {
    return type->IsArray() || type->HasAttribute<ArrayShape>();
}

// A uniform view of an array: one length per dimension, and an accessor that takes a flat index
// over all the elements.
struct ArrayAccess {
    std::vector<std::size_t> lengths;
    void* (*element)(void*, std::size_t) = nullptr;
    Utilities::StorageOperations storage;
};

// ArrayShape is asked first because it can report several dimensions, while list operations yield
// a single count and so a rank of one. With neither, lengths stays empty, which SerializeArray
// treats as no elements, so the null accessor is not called.
ArrayAccess AccessOf(const Type* type, void* array) {
    ArrayAccess a;
    if (const ArrayShape* shape = type->GetAttribute<ArrayShape>()) {
        a.lengths = shape->lengths(array);
        a.element = shape->element;
        a.storage = shape->elementStorage;
    } else if (const Utilities::ListOperations* ops = type->GetListOperations()) {
        a.lengths = {ops->count(array)};
        a.element = ops->element;
        a.storage = ops->elementStorage;
    }
    return a;
}

}  // namespace

// Separating commas are the caller's job; this writes just the optional key and the value. The
// order of the tests below matters, since a type may satisfy several of them and the first match
// decides its form.
void JsonSerializer::Serialize(const Instance& value, std::string_view key, const FieldInfo* fieldInfo,
                               JsonSerializationArgs& args) {
    EnsureJsonTypesRegistered();
    std::string& out = args.builder;
    // The key goes out before the null and depth checks, so a null field still appears as
    // "name":null and the object stays well formed.
    if (!key.empty()) {
        SerializeKey(out, key);
        out += ':';
    }
    const Type* type = value.GetType();
    if (!value || !type) {
        out += "null";
        return;
    }
    // This test precedes the scalar cases, so at depth 256 even a plain number is written as null.
    // The outermost value has depth 0.
    if (args.depth >= MaxDepth) {
        Log::ErrorFormat("Object of type {0} is nested deeper than {1} levels and is written as null",
                         type->FullName(), MaxDepth);
        out += "null";
        return;
    }
    const bool asString = fieldInfo && fieldInfo->HasAttribute<SerializeToJsonAsString>();
    const ScalarKind kind = JsonScalar::KindOf(type);

    if (kind == ScalarKind::String) {
        Json::AppendEscapedQuoted(out, *value.As<std::string>());
        return;
    }
    // KindOf reports None for enumerations, so without this branch they would fall through to the
    // container and class code below.
    if (type->IsEnum()) {
        std::int64_t number = 0;
        std::uint64_t unsignedNumber = 0;
        bool isUnsigned = false;
        JsonScalar::TryGetInteger(value, number, unsignedNumber, isUnsigned);
        // The marker may sit on the field or on the enumeration type itself; either one selects
        // the member name over the number.
        if (asString || type->HasAttribute<SerializeToJsonAsString>()) {
            Json::AppendEscapedQuoted(out, JsonScalar::EnumText(type, number));
        } else {
            out += std::to_string(static_cast<std::int32_t>(number));
        }
        return;
    }
    // AppendObjectValue leaves dates and time spans bare, and JSON has no literal for them, so
    // they are quoted with or without the string marker.
    if (kind == ScalarKind::DateTime || kind == ScalarKind::TimeSpan) {
        out += '"';
        AppendObjectValue(out, value);
        out += '"';
        return;
    }
    // Booleans, characters and numbers are left here. With the marker on the field, 5 is written
    // as "5".
    if (kind != ScalarKind::None) {
        if (asString) out += '"';
        AppendObjectValue(out, value);
        if (asString) out += '"';
        return;
    }

    // The increment must be matched by the decrement at the end. An early return from this block
    // would leave the siblings that follow one level too deep, and they would reach MaxDepth too
    // soon.
    ++args.depth;
    // Trees and types with their own conversion come before the structural tests, so a custom type
    // that is also a list or dictionary keeps its custom form.
    if (const PropertyTree* tree = value.As<PropertyTree>()) {
        JsonParser::AppendJsonFromPropertyTree(out, *tree);
    } else if (const ICustomJsonSerialization* custom = value.As<ICustomJsonSerialization>()) {
        const std::shared_ptr<PropertyTree> converted = custom->Serialize();
        if (converted)
            JsonParser::AppendJsonFromPropertyTree(out, *converted);
        else
            out += "null";
    } else if (type->GetDictionaryOperations()) {
        SerializeDictionary(value, args);
    } else if (IsArrayType(type)) {
        SerializeArray(value, args);
    } else if (type->GetListOperations() && !type->HasAttribute<SerializeToJsonDirectly>()) {
        SerializeSequence(value, args);
    } else {
        SerializeClass(value, fieldInfo, args);
    }
    --args.depth;
}

// An abstract or interface declaration does not tell which concrete class the value has, so the
// output has to name it. The class's own marker is checked first and works without a field, as for
// array elements. `type` and `fieldInfo` may both be null.
bool JsonSerializer::ShouldEncodeInstanceType(const FieldInfo* fieldInfo, const Type* type) {
    if (type && type->HasAttribute<EncodeInstanceTypeToJson>()) return true;
    if (!fieldInfo) return false;
    if (fieldInfo->HasAttribute<EncodeInstanceTypeToJson>()) return true;
    const Type* declared = fieldInfo->FieldType();
    if (!declared) return false;
    if (declared->IsAbstract() || declared->IsInterface()) return true;
    // For collections the declared element type decides: the element type of an array, or the
    // first generic argument of a list. A list without generic arguments gives false.
    if (ReflectionUtility::IsListOrArray(declared)) {
        const Type* element = declared->IsArray() ? declared->GetElementType()
                                                  : (declared->GetGenericArguments().empty()
                                                         ? nullptr
                                                         : declared->GetGenericArguments().front());
        return element && (element->IsAbstract() || element->IsInterface());
    }
    return false;
}

// Writes the type tag, if one is due, and then the fields in the order GetSerializableFields
// returns them. The field's descriptor is passed along with its value, so markers on the field
// steer how that value is written.
void JsonSerializer::SerializeClass(const Instance& value, const FieldInfo* fieldInfo,
                                    JsonSerializationArgs& args) {
    std::string& out = args.builder;
    const Type* type = value.GetType();
    out += '{';
    bool first = true;
    if (ShouldEncodeInstanceType(fieldInfo, type)) {
        out += "\"core_InstanceType\":";
        Json::AppendEscapedQuoted(
            out, ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type->AssemblyQualifiedName()));
        // The tag already occupies the first place, so the first field must add a comma.
        first = false;
    }
    for (const FieldInfo* field :
         JsonUtility::GetSerializableFields(type, args.dontSerializeFieldAttributesTypes)) {
        if (!first) out += ',';
        first = false;
        // The alias replaces the key alone; the value is still read from the field itself.
        const SerializeToJsonAs* alias = field->GetAttribute<SerializeToJsonAs>();
        Serialize(field->GetValue(value),
                  alias ? std::string_view(alias->Alias) : std::string_view(field->Name()), field, args);
    }
    out += '}';
}

// Writes an array of any rank in one loop over flat indices, with the last dimension varying
// fastest. Brackets are derived from the index instead of from nested recursion, so all dimensions
// together count as one level of depth.
void JsonSerializer::SerializeArray(const Instance& value, JsonSerializationArgs& args) {
    std::string& out = args.builder;
    const ArrayAccess array = AccessOf(value.GetType(), value.Address());
    std::size_t total = array.lengths.empty() ? 0 : 1;
    for (std::size_t n : array.lengths) total *= n;
    // A zero in one dimension makes the whole array "[]", whatever its rank. Returning here also
    // keeps the strides above zero, which the modulo operations below rely on.
    if (total == 0) {
        out += "[]";
        return;
    }
    // stride(d): the product of the lengths of dimensions d to the last.
    const std::size_t rank = array.lengths.size();
    std::vector<std::size_t> stride(rank);
    std::size_t product = 1;
    for (std::size_t d = rank; d-- > 0;) {
        product *= array.lengths[d];
        stride[d] = product;
    }
    // With lengths {2, 3} the strides are {6, 3}. Index 0 opens two brackets; after index 2, 3 % 3
    // closes the inner one and 3 % 6 leaves the outer open, giving a comma; index 3 opens the
    // inner one again; after index 5 both close. The result is [[a,b,c],[d,e,f]].
    for (std::size_t n = 0; n < total; ++n) {
        for (std::size_t d = 0; d < rank; ++d)
            if (n % stride[d] == 0) out += '[';
        Serialize(array.storage.box(array.element(value.Address(), n)), {}, nullptr, args);
        // Runs from the innermost dimension outwards. The first dimension that goes on gets the
        // comma and ends the loop; after the last element all of them close, so there is no
        // trailing comma.
        for (std::size_t d = rank; d-- > 0;) {
            if ((n + 1) % stride[d] == 0) {
                out += ']';
            } else {
                out += ',';
                break;
            }
        }
    }
}

// The caller has already checked that the type has list operations. The count is read once, so the
// list must not shrink while its elements are being written.
void JsonSerializer::SerializeSequence(const Instance& value, JsonSerializationArgs& args) {
    std::string& out = args.builder;
    const Utilities::ListOperations* ops = value.GetType()->GetListOperations();
    const std::size_t count = ops->count(value.Address());
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        Serialize(ops->elementStorage.box(ops->element(value.Address(), i)), {}, nullptr, args);
    }
    out += ']';
}

// The checks come before the opening brace, so a refused dictionary leaves a plain null in the
// output and no half-written object.
void JsonSerializer::SerializeDictionary(const Instance& value, JsonSerializationArgs& args) {
    std::string& out = args.builder;
    const Type* type = value.GetType();
    const Utilities::DictionaryOperations* ops = type->GetDictionaryOperations();
    const std::vector<const Type*>& arguments = type->GetGenericArguments();
    if (arguments.empty()) {
        Log::Error("Can't serialize non-generic dictionary");
        out += "null";
        return;
    }
    if (arguments.size() != 2) {
        Log::Error("Can't serialize dictionary of different number of args than 2!");
        out += "null";
        return;
    }
    const Type* keyType = arguments[0];
    // Keys must have a short text form, because JSON member names are strings: primitives,
    // enumerations and strings qualify.
    if (!keyType ||
        !(keyType->IsPrimitive() || keyType->IsEnum() || JsonScalar::KindOf(keyType) == ScalarKind::String)) {
        Log::ErrorFormat("Type {0} can't be used as a key in serialized dictionary!",
                         keyType ? keyType->FullName() : std::string("null"));
        out += "null";
        return;
    }
    out += '{';
    bool first = true;
    ops->forEach(value.Address(), [&](const void* key, void* entry) {
        if (!first) out += ',';
        first = false;
        // Keys take the bare scalar text, so the number 5 becomes "5". An enumeration key is
        // written by member name even where the same value elsewhere would be written as a number.
        std::string quotedKey = Json::Enquote(ObjectValueToString(ops->keyStorage.box(key)));
        out += quotedKey;
        out += ':';
        // The key and colon are already out, so the value is written with an empty key.
        Serialize(ops->valueStorage.box(entry), {}, nullptr, args);
    });
    out += '}';
}

std::string JsonSerializer::ObjectValueToString(const Instance& value) {
    std::string out;
    AppendObjectValue(out, value);
    return out;
}

// Adds no quotes of its own, not even around strings, which are just escaped. A caller that needs
// a JSON string has to supply them, as Serialize does for dates.
void JsonSerializer::AppendObjectValue(std::string& out, const Instance& value) {
    const Type* type = value.GetType();
    if (!value || !type) {
        out += "null";
        return;
    }
    const void* p = value.Address();
    switch (JsonScalar::KindOf(type)) {
        case ScalarKind::Boolean:
            out += *static_cast<const bool*>(p) ? "true" : "false";
            return;
        case ScalarKind::Char:
            // A character is written as its UTF-16 code: 'A' gives 65.
            out += std::to_string(static_cast<unsigned>(*static_cast<const char16_t*>(p)));
            return;
        case ScalarKind::SByte:
            // Widening to 32 bits loses nothing, and the braces make the compiler reject a
            // conversion that could narrow.
            engine::text::AppendNumber(out, std::int32_t{*static_cast<const std::int8_t*>(p)}, {},
                                       Invariant());
            return;
        case ScalarKind::Byte:
            engine::text::AppendNumber(out, std::uint32_t{*static_cast<const std::uint8_t*>(p)}, {},
                                       Invariant());
            return;
        case ScalarKind::Int16:
            engine::text::AppendNumber(out, std::int32_t{*static_cast<const std::int16_t*>(p)}, {},
                                       Invariant());
            return;
        case ScalarKind::UInt16:
            engine::text::AppendNumber(out, std::uint32_t{*static_cast<const std::uint16_t*>(p)}, {},
                                       Invariant());
            return;
        case ScalarKind::Int32:
            engine::text::AppendNumber(out, *static_cast<const std::int32_t*>(p), {}, Invariant());
            return;
        case ScalarKind::UInt32:
            engine::text::AppendNumber(out, *static_cast<const std::uint32_t*>(p), {}, Invariant());
            return;
        case ScalarKind::Int64:
            engine::text::AppendNumber(out, *static_cast<const std::int64_t*>(p), {}, Invariant());
            return;
        case ScalarKind::UInt64:
            engine::text::AppendNumber(out, *static_cast<const std::uint64_t*>(p), {}, Invariant());
            return;
        case ScalarKind::Single:
            engine::text::AppendNumber(out, *static_cast<const float*>(p), {}, Invariant());
            return;
        case ScalarKind::Double:
            engine::text::AppendNumber(out, *static_cast<const double*>(p), {}, Invariant());
            return;
        case ScalarKind::Decimal:
            engine::text::AppendNumber(out, *static_cast<const engine::Decimal*>(p), "G", Invariant());
            return;
        case ScalarKind::DateTime:
            static_cast<const engine::DateTime*>(p)->AppendTo(out, "s", Invariant());
            return;
        case ScalarKind::TimeSpan:
            static_cast<const engine::TimeSpan*>(p)->AppendTo(out, "c", Invariant());
            return;
        case ScalarKind::String:
            out += Json::Escape(*static_cast<const std::string*>(p));
            return;
        // Enumerations and types outside the scalar table arrive here and are handled after the
        // switch.
        case ScalarKind::None:
            break;
    }
    if (type->IsEnum()) {
        std::int64_t number = 0;
        std::uint64_t unsignedNumber = 0;
        bool isUnsigned = false;
        JsonScalar::TryGetInteger(value, number, unsignedNumber, isUnsigned);
        out += JsonScalar::EnumText(type, number);
        return;
    }
    // Other types contribute their full type name, not their contents.
    out += Json::Escape(type->FullName());
}

}  // namespace Palvorn::Serialization

/*
 * Turns a parsed property tree into objects, containers and scalars. DeserializeFromPropertyTree
 * creates an object and fills its fields, DeserializeIntoSlot fills storage that already exists,
 * and the two reach each other through nested subtrees, while leaves end in TryParseValueType. One
 * DeserializationArgs travels through the whole read and carries the field cache and the nesting
 * depth that bounds the recursion. Values that cannot be parsed are logged and replaced by a
 * default, so one bad field does not end the read; a missing tree or type is an argument error.
 */
#include "services/json/JsonDeserializer.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "engine/text/CultureInfo.h"
#include "engine/text/DateTime.h"
#include "engine/text/Decimal.h"
#include "engine/text/NumberParse.h"
#include "engine/text/TimeSpan.h"
#include "engine/text/Utf8.h"
#include "services/json/ArrayShape.h"
#include "services/json/ICustomJsonSerialization.h"
#include "services/json/IDeserializationCallback.h"
#include "services/json/JsonMarkers.h"
#include "services/json/JsonScalar.h"
#include "services/json/JsonSerializer.h"
#include "services/json/JsonTypeRegistration.h"
#include "services/json/JsonUtility.h"
#include "services/logging/Log.h"
#include "services/properties/ArgumentError.h"
#include "services/properties/JsonProperty.h"
#include "services/utilities/Array.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Serialization {

using FilteredLogger::Log;
using Utilities::FieldInfo;
using Utilities::Instance;
using Utilities::ReflectionUtility;
using Utilities::StorageOperations;
using Utilities::Type;
using Utilities::TypeOf;
using TreePtr = std::shared_ptr<PropertyTree>;

namespace {

// The error text in ResolveInstanceType spells this key out again, so the two must change
// together.
constexpr std::string_view kInstanceTypeKey = "core_InstanceType";
// A multi-dimensional array takes its lengths from the text's nesting; their product is capped so
// that a short text cannot ask for an enormous array.
constexpr std::size_t kMaxArrayElements = std::size_t{1} << 20;

// Counts one nesting level for the length of a scope, so that every way out of it gives the level
// back. It refers to the counter in the args, which must outlive it.
struct DepthGuard {
    explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    int& depth_;
};

// Containers are filled in place through their operations instead of being created and given
// fields. The type must not be null.
bool IsContainer(const Type* type) {
    return type->GetListOperations() || type->GetDictionaryOperations() || type->HasAttribute<ArrayShape>();
}

bool IsArrayType(const Type* type) {
    return type->IsArray() || type->HasAttribute<ArrayShape>();
}

// A leaf that is null or not a JsonProperty counts as a string. The kind matters only for types
// that are neither scalar nor enum.
JsonObjectType KindOfLeaf(const PropertyTree::PropertyPtr& leaf) {
    const auto* json = dynamic_cast<const JsonProperty*>(leaf.get());
    return json ? json->ObjectType() : JsonObjectType::String;
}

// A tree keeps leaves and subtrees apart, so the length of an array is the sum of both: [1,[2],3]
// has two leaves and one subtree, which makes 3.
std::size_t MemberCount(const PropertyTree& tree) {
    return tree.Properties().size() + tree.PropertyTrees().size();
}

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Only the first text is folded, and only its ASCII letters, so the second must be given in lower
// case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Parsed must be wide enough to hold the limits of T, as the comparison is made in that type. For
// a byte, 300 parses but lies above 255, so the result is a boxed 0 and false; the cast is never
// reached with a value that would wrap.
template <class T, class Parsed>
bool StoreInRange(const std::optional<Parsed>& parsed, Instance& out) {
    if (!parsed || *parsed < static_cast<Parsed>(std::numeric_limits<T>::min()) ||
        *parsed > static_cast<Parsed>(std::numeric_limits<T>::max())) {
        out = Instance::Box<T>(T{});
        return false;
    }
    out = Instance::Box<T>(static_cast<T>(*parsed));
    return true;
}

// For types that the parser returns directly, with no narrowing. A failed parse still boxes a T,
// so the caller gets a default of the right type together with false.
template <class T>
bool Store(const std::optional<T>& parsed, Instance& out) {
    out = Instance::Box<T>(parsed ? *parsed : T{});
    return parsed.has_value();
}

}  // namespace

Instance JsonDeserializer::DeserializeFromPropertyTree(const Type* type, const TreePtr& propertyTree,
                                                       DeserializationArgs& args) {
    EnsureJsonTypesRegistered();
    if (!propertyTree) {
        ArgumentError::Raise("Property tree cannot be null", "propertyTree");
        return {};
    }
    // A tag cannot stand in for a missing type: with a null request ResolveInstanceType returns
    // null as well, and the argument error follows.
    type = ResolveInstanceType(type, *propertyTree);
    if (!type) {
        ArgumentError::Raise("Type cannot be null when deserializing object", "type");
        return {};
    }
    // Tested before this level is counted, so depths 0 to MaxDepth - 1 are read and an object at
    // depth MaxDepth comes back as null.
    if (args.depth >= MaxDepth) {
        Log::ErrorFormat("Object of type {0} is nested deeper than {1} levels and is read as null",
                         type->FullName(), MaxDepth);
        return {};
    }
    DepthGuard guard(args.depth);

    // A target of the root type takes its shape from the text: a sequential tree becomes an array
    // of instances, and anything else a map from member name to instance.
    if (type->IsRootObject()) {
        if (propertyTree->HasSequentialLayout()) {
            Utilities::Array<Instance> elements;
            FillContainer(TypeOf<Utilities::Array<Instance>>(), &elements, propertyTree, args);
            return Instance::Box(std::move(elements));
        }
        std::map<std::string, Instance> members;
        FillContainer(TypeOf<std::map<std::string, Instance>>(), &members, propertyTree, args);
        return Instance::Box(std::move(members));
    }
    if (type == TypeOf<PropertyTree>()) return Instance::FromShared(propertyTree);
    if (IsContainer(type)) {
        Log::ErrorFormat(
            "Cannot create an instance of type '{0}' on its own: it is read into a field or element.",
            type->FullName());
        return {};
    }

    Instance object = ReflectionUtility::CreateInstance(type);
    if (!object) return {};
    // A class that converts itself gets the whole tree; neither the field filling nor the
    // deserialization callback below runs for it.
    if (ICustomJsonSerialization* custom = object.As<ICustomJsonSerialization>()) {
        custom->Deserialize(propertyTree);
        return object;
    }
    // The callback comes after the fields, and nested objects are finished while the fields are
    // filled, so inner callbacks run before the outer one.
    DeserializeFields(object, propertyTree, args);
    if (IDeserializationCallback* callback = object.As<IDeserializationCallback>())
        callback->OnDeserialization(Instance());
    return object;
}

const Type* JsonDeserializer::ResolveInstanceType(const Type* requested, const PropertyTree& tree) {
    const PropertyTree::PropertyPtr* tag = tree.Properties().find(kInstanceTypeKey);
    // An empty tag counts as no tag. A name that no type answers to falls back silently to the
    // requested type, while a known type that does not fit is logged.
    if (!tag || !*tag || (*tag)->Value().empty()) return requested;
    const Type* named = ReflectionUtility::GetTypeIncludingFormerNames((*tag)->Value());
    if (!named) return requested;
    // The tag arrives with remote data: it may only narrow the requested type, never leave it.
    if (!requested || !requested->IsAssignableFrom(named)) {
        Log::ErrorFormat("The type '{0}' named by core_InstanceType is not a '{1}'; it is read as '{1}'.",
                         named->FullName(), requested ? requested->FullName() : std::string("null"));
        return requested;
    }
    return named;
}

void JsonDeserializer::DeserializeIntoSlot(const Type* declared, void* storage, const StorageOperations& ops,
                                           const TreePtr& propertyTree, DeserializationArgs& args) {
    EnsureJsonTypesRegistered();
    if (!declared || !storage || !ops.box || !ops.assign) return;
    if (!propertyTree) {
        ArgumentError::Raise("Property tree cannot be null", "propertyTree");
        return;
    }
    // Anything but a container is created afresh and assigned over the old content, even when the
    // result is null; the object already in the slot is not reused.
    if (!IsContainer(declared)) {
        ops.assign(storage, DeserializeFromPropertyTree(declared, propertyTree, args));
        return;
    }
    // Containers count their own level because FillContainer does not pass through
    // DeserializeFromPropertyTree; without this, arrays nested in arrays would escape the limit.
    if (args.depth >= MaxDepth) {
        Log::ErrorFormat("Object of type {0} is nested deeper than {1} levels and is read as null",
                         declared->FullName(), MaxDepth);
        return;
    }
    DepthGuard guard(args.depth);
    // A copy for a value slot, the shared container for a reference slot; either way it is
    // refilled and stored back.
    Instance current = ops.box(storage);
    if (!current) {
        Log::ErrorFormat("Cannot create an instance of type '{0}' for an empty reference.",
                         declared->FullName());
        return;
    }
    FillContainer(declared, current.Address(), propertyTree, args);
    // For a value slot the filling went into a boxed copy, so without this store the slot would
    // keep its old content.
    ops.assign(storage, current);
}

void JsonDeserializer::FillContainer(const Type* type, void* container, const TreePtr& tree,
                                     DeserializationArgs& args) {
    // Arrays must be tested first: a one-dimensional array has list operations too, and the list
    // path appends leaves before subtrees instead of placing elements by index.
    if (IsArrayType(type))
        DeserializeArray(type, container, tree, args);
    else if (type->GetDictionaryOperations())
        DeserializeDictionary(type, container, tree, args);
    else if (type->GetListOperations())
        DeserializeList(type, container, tree, args);
}

void JsonDeserializer::DeserializeArray(const Type* type, void* array, const TreePtr& tree,
                                        DeserializationArgs& args) {
    // A type with a shape goes through the shape's functions and one without through its list
    // operations, so only the matching pointer may be used below.
    const ArrayShape* shape = type->GetAttribute<ArrayShape>();
    const Utilities::ListOperations* list = type->GetListOperations();
    const Type* element = shape ? shape->elementType : type->GetElementType();
    if (!element) {
        Log::WarningFormat("Could not fetch array element type from array of type {0}", type->FullName());
        return;
    }
    const std::size_t rank = shape ? shape->rank : 1;

    // The lengths follow the text's nesting, along the first nested array of each level.
    std::vector<std::size_t> lengths;
    // When the elements are arrays themselves, only this level is counted; each inner array gets
    // its own length when DeserializeIntoSlot reads it.
    if (IsArrayType(element)) {
        lengths.push_back(MemberCount(*tree));
    } else {
        const PropertyTree* level = tree.get();
        // For [[1,2,3],[4,5,6]] the outer level has 2 members and its first nested array 3, which
        // gives the lengths {2,3}.
        while (level) {
            lengths.push_back(MemberCount(*level));
            const auto& subtrees = level->PropertyTrees();
            const PropertyTree* first = subtrees.empty() ? nullptr : subtrees.begin()->second.get();
            level = first && first->HasSequentialLayout() ? first : nullptr;
        }
    }
    // Fits the lengths to the rank: text nested too shallowly is padded with 0, which makes the
    // array empty, and deeper levels are dropped, so {2,3,4} becomes {2,3} for rank 2.
    lengths.resize(rank, 0);
    std::size_t total = 1;
    // Dividing the cap avoids an overflowing product. With lengths 1024 and 2048 the total is 1024
    // after the first step, and 1024 is more than 1048576 / 2048 = 512, so it becomes the cap plus
    // one. Only a length of 0 can bring it down again.
    for (std::size_t n : lengths)
        total = n == 0 ? 0 : (total > kMaxArrayElements / n ? kMaxArrayElements + 1 : total * n);
    if (total > kMaxArrayElements) {
        Log::ErrorFormat(
            "An array of type {0} read from this text would hold more than {1} elements; it is read "
            "empty.",
            type->FullName(), kMaxArrayElements);
        total = 0;
        std::fill(lengths.begin(), lengths.end(), 0);
    }

    StorageOperations storage;
    void* (*elementAt)(void*, std::size_t) = nullptr;
    if (shape) {
        shape->reset(array, lengths);
        storage = shape->elementStorage;
        elementAt = shape->element;
    } else {
        // Emptying the array first drops the old elements, so that none of them survives into the
        // new length.
        list->resize(array, 0);
        list->resize(array, lengths[0]);
        // A different count means that the resize did not take effect, and the loop below would
        // ask for elements that do not exist.
        if (list->count(array) != lengths[0]) return;
        storage = list->elementStorage;
        elementAt = list->element;
    }

    // Holds the position of storage element n, one number per dimension. Both advance together, so
    // for lengths {2,3} element 3 is at {1,0}.
    std::vector<std::size_t> index(rank, 0);
    for (std::size_t n = 0; n < total; ++n) {
        std::string path;
        // Position {1,0} becomes the path of key 1 and then key 0, joined by the tree's separator,
        // which finds the element inside the nested subtrees.
        for (std::size_t d = 0; d < rank; ++d) {
            if (d) path += PropertyTree::ConfigTreeSeparatorChar;
            path += std::to_string(index[d]);
        }
        void* slot = elementAt(array, n);
        if (PropertyTree::PropertyPtr leaf = tree->GetProperty(path)) {
            storage.assign(slot, GetSerializedValue(element, leaf->Value(), "", KindOfLeaf(leaf)));
        } else if (TreePtr subtree = tree->GetPropertyTree(path)) {
            DeserializeIntoSlot(element, slot, storage, subtree, args);
        } else {
            // The text has nothing at this position, as when a later row is shorter than the
            // first; the slot is assigned a null instance.
            storage.assign(slot, Instance());
        }
        // Counts up from the last dimension and carries to the left: with lengths {2,3}, {0,2}
        // reaches 3 in its last place, which goes back to 0, and the next place rises to give
        // {1,0}.
        for (std::size_t d = rank; d-- > 0;) {
            if (++index[d] < lengths[d]) break;
            index[d] = 0;
        }
    }
}

void JsonDeserializer::DeserializeList(const Type* type, void* list, const TreePtr& tree,
                                       DeserializationArgs& args) {
    const Utilities::ListOperations* ops = type->GetListOperations();
    const Type* element = type->GetGenericArguments().empty() ? nullptr : type->GetGenericArguments().front();
    // Leaves before the list is emptied, so a list whose element type is unknown keeps its
    // content.
    if (!element) return;
    ops->resize(list, 0);
    // Grows the list by one and returns the address of the new last element, or null when the list
    // did not grow. The address is fetched after each resize, because growing may move the
    // elements.
    auto append = [&]() -> void* {
        const std::size_t n = ops->count(list);
        ops->resize(list, n + 1);
        return ops->count(list) == n + 1 ? ops->element(list, n) : nullptr;
    };
    std::size_t index = 0;
    for (const auto& [key, leaf] : tree->Properties()) {
        void* slot = append();
        if (!slot) return;
        // The array[0] style of name serves only the log message of a value that fails to parse.
        ops->elementStorage.assign(
            slot, GetSerializedValue(element, leaf->Value(), "array[" + std::to_string(index) + "]",
                                     KindOfLeaf(leaf)));
        ++index;
    }
    for (const auto& [key, subtree] : tree->PropertyTrees()) {
        void* slot = append();
        if (!slot) return;
        DeserializeIntoSlot(element, slot, ops->elementStorage, subtree, args);
    }
}

void JsonDeserializer::DeserializeDictionary(const Type* type, void* dictionary, const TreePtr& tree,
                                             DeserializationArgs& args) {
    const Utilities::DictionaryOperations* ops = type->GetDictionaryOperations();
    const std::vector<const Type*>& arguments = type->GetGenericArguments();
    // Without exactly two type arguments there is no key and value type to parse to, and the
    // dictionary is left as it was, since the clearing comes later.
    if (arguments.size() != 2) return;
    const Type* keyType = arguments[0];
    const Type* valueType = arguments[1];
    ops->clear(dictionary);
    auto reportDuplicate = [](const Instance& key) {
        Log::ErrorFormat("An item with the same key has already been added. Key: {0}",
                         JsonSerializer::ObjectValueToString(key));
    };
    for (const auto& [keyText, leaf] : tree->Properties()) {
        // Key texts are parsed to the key type, so different texts can meet in one key: with
        // boolean keys, "true" and "True" both give true, and the second is reported as a
        // duplicate.
        const Instance key = GetSerializedValue(keyType, keyText, "key", JsonObjectType::String);
        const Instance value = GetSerializedValue(valueType, leaf->Value(), "value", KindOfLeaf(leaf));
        if (!ops->add(dictionary, key, value)) reportDuplicate(key);
    }
    for (const auto& [keyText, subtree] : tree->PropertyTrees()) {
        const Instance key = GetSerializedValue(keyType, keyText, "key", JsonObjectType::String);
        if (!IsContainer(valueType)) {
            if (!ops->add(dictionary, key, DeserializeFromPropertyTree(valueType, subtree, args)))
                reportDuplicate(key);
            continue;
        }
        // A container value is added empty and then refilled where it lives.
        if (!ops->add(dictionary, key, Instance())) {
            reportDuplicate(key);
            continue;
        }
        // The slot is found by walking the entries and comparing the keys as text. Filling waits
        // until the walk is over, so the slot's address must stay valid after forEach returns.
        const std::string wanted = JsonSerializer::ObjectValueToString(key);
        void* slot = nullptr;
        ops->forEach(dictionary, [&](const void* k, void* v) {
            if (!slot && JsonSerializer::ObjectValueToString(ops->keyStorage.box(k)) == wanted) slot = v;
        });
        if (slot) DeserializeIntoSlot(valueType, slot, ops->valueStorage, subtree, args);
    }
}

void JsonDeserializer::DeserializeFields(const Instance& object, const TreePtr& tree,
                                         DeserializationArgs& args) {
    const Type* type = object.GetType();
    for (const auto& [key, leaf] : tree->Properties()) {
        // A key that matches no field is skipped without a log entry, so text may hold members
        // that the class does not know.
        const FieldInfo* field = GetFieldForKey(type, key, args);
        if (!field || !leaf) continue;
        // The field may belong to a base class, so the address is first taken as that of the
        // declaring type; the field's storage is found from there.
        void* storage = field->StorageOf(object.AddressAs(field->DeclaringType()));
        const std::string& text = leaf->Value();
        // Tested before the parsing, because a number field would otherwise log an error for a
        // plain null.
        if (text == "null")
            field->Storage().assign(storage, Instance());
        else
            field->Storage().assign(
                storage, GetSerializedValue(field->FieldType(), text, field->Name(), KindOfLeaf(leaf)));
    }
    for (const auto& [key, subtree] : tree->PropertyTrees()) {
        const FieldInfo* field = GetFieldForKey(type, key, args);
        if (!field) continue;
        void* storage = field->StorageOf(object.AddressAs(field->DeclaringType()));
        DeserializeIntoSlot(field->FieldType(), storage, field->Storage(), subtree, args);
    }
}

const FieldInfo* JsonDeserializer::GetFieldForKey(const Type* type, std::string_view key,
                                                  DeserializationArgs& args) {
    // A type's fields are collected once per read and kept in the args, so a list of many objects
    // of one class does not gather them again for each key.
    auto it = args.fieldCache.find(type);
    if (it == args.fieldCache.end())
        it = args.fieldCache.emplace(type, JsonUtility::GetSerializableFields(type)).first;
    // Names are tried on all fields before aliases, so a field called "id" wins over another field
    // whose alias is "id", whatever their order.
    for (const FieldInfo* field : it->second)
        if (field->Name() == key) return field;
    for (const FieldInfo* field : it->second)
        if (const SerializeToJsonAs* alias = field->GetAttribute<SerializeToJsonAs>();
            alias && alias->Alias == key)
            return field;
    return nullptr;
}

Instance JsonDeserializer::GetSerializedValue(const Type* type, std::string_view value,
                                              std::string_view fieldName, JsonObjectType propertyObjectType) {
    Instance parsed;
    // A failure is logged but the parsed value is still returned, so the caller stores the default
    // that TryParseValueType left, or null when there is no type.
    if (!TryParseValueType(type, value, parsed, propertyObjectType))
        Log::ErrorFormat("Can't parse and match type for field: {0} with value '{1}'", fieldName, value);
    return parsed;
}

bool JsonDeserializer::TryParseValueType(const Type* type, std::string_view value, Instance& parsedValue,
                                         JsonObjectType jsonObjectType) {
    EnsureJsonTypesRegistered();
    parsedValue = Instance();
    if (!type) return false;
    // Whole numbers are read in the current culture, but fractions, dates and time spans in the
    // invariant one, so that "1.5" means the same whatever the device's settings.
    const engine::CultureInfo& current = engine::CultureInfo::Current();
    const engine::CultureInfo& invariant = engine::CultureInfo::Invariant();
    const engine::NumberStyles any = engine::NumberStyles::Any;
    switch (JsonScalar::KindOf(type)) {
        case ScalarKind::Boolean: {
            const std::string_view t = Trim(value);
            // Text that is neither true nor false, such as "yes", stores false and reports
            // failure.
            const bool isTrue = EqualsIgnoringCase(t, "true");
            parsedValue = Instance::Box<bool>(isTrue);
            return isTrue || EqualsIgnoringCase(t, "false");
        }
        case ScalarKind::SByte:
            return StoreInRange<std::int8_t>(engine::text::TryParseInt32(value, current), parsedValue);
        case ScalarKind::Int16:
            return StoreInRange<std::int16_t>(engine::text::TryParseInt32(value, current), parsedValue);
        case ScalarKind::Int32:
            return Store(engine::text::TryParseInt32(value, current), parsedValue);
        case ScalarKind::Int64:
            return Store(engine::text::TryParseInt64(value, current), parsedValue);
        case ScalarKind::Byte:
            return StoreInRange<std::uint8_t>(engine::text::TryParseUInt32(value, current), parsedValue);
        case ScalarKind::UInt16:
            return StoreInRange<std::uint16_t>(engine::text::TryParseUInt32(value, current), parsedValue);
        case ScalarKind::UInt32:
            return Store(engine::text::TryParseUInt32(value, current), parsedValue);
        case ScalarKind::UInt64:
            return Store(engine::text::TryParseUInt64(value, current), parsedValue);
        // One character stands for itself, so "7" is the digit and not code 7. Longer text is read
        // as a character code: "65" gives A. A character above U+FFFF does not fit one char16_t
        // and goes on to the number parse as well.
        case ScalarKind::Char: {
            std::size_t i = 0;
            if (!value.empty()) {
                const char32_t c = engine::utf8::Next(value, i);
                if (i == value.size() && c <= 0xFFFF) {
                    parsedValue = Instance::Box<char16_t>(static_cast<char16_t>(c));
                    return true;
                }
            }
            return StoreInRange<char16_t>(engine::text::TryParseInt32(value, current), parsedValue);
        }
        case ScalarKind::Single:
            return Store(engine::text::TryParseFloat(value, any, invariant), parsedValue);
        case ScalarKind::Double:
            return Store(engine::text::TryParseDouble(value, any, invariant), parsedValue);
        case ScalarKind::Decimal:
            return Store(engine::text::TryParseDecimal(value, any, invariant), parsedValue);
        case ScalarKind::DateTime:
            return Store(engine::DateTime::TryParse(value, invariant), parsedValue);
        case ScalarKind::TimeSpan:
            return Store(engine::TimeSpan::TryParse(value, invariant), parsedValue);
        case ScalarKind::String:
            parsedValue = Instance::Box<std::string>(std::string(value));
            return true;
        case ScalarKind::None:
            break;
    }
    if (type->IsEnum()) {
        // A number is tried before the names and is not checked against the members, so an
        // unlisted value is kept. Names must match in exact case.
        if (const std::optional<std::int32_t> number = engine::text::TryParseInt32(value, current)) {
            parsedValue = JsonScalar::MakeEnum(type, *number);
            return true;
        }
        for (const auto& member : type->GetEnumMembers()) {
            if (member.name == value) {
                parsedValue = JsonScalar::MakeEnum(type, member.value);
                return true;
            }
        }
        // Not a member: the field falls back to the zero value like every other scalar.
        parsedValue = JsonScalar::MakeEnum(type, 0);
        return false;
    }
    // For a type that is neither scalar nor enum, a string, number or boolean leaf is kept as its
    // text, so 42 becomes the string "42". The other kinds give null and still count as success,
    // so nothing is logged.
    switch (jsonObjectType) {
        case JsonObjectType::String:
        case JsonObjectType::Number:
        case JsonObjectType::Boolean:
            parsedValue = Instance::Box<std::string>(std::string(value));
            return true;
        case JsonObjectType::Object:
        case JsonObjectType::Array:
        case JsonObjectType::Null:
            return true;
    }
    // Reached only by a value outside the enumeration, as every listed kind has returned above.
    ArgumentError::Raise("Specified argument was out of the range of valid values.", "jsonObjectType");
    return false;
}

}  // namespace Palvorn::Serialization

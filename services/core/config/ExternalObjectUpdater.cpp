/*
 * Applies a patch tree to live objects, changing them where they stand instead of building them
 * anew. UpdateObject asks the object for consent, picks the sequence, dictionary or field routine
 * by its type and notifies the object afterwards. Those routines send each subtree to UpdateSlot,
 * which recurses into UpdateObject, and each leaf to StoreText. The `current` tree is followed
 * down by the same keys as the patch, and tells a sequence when to shrink or to take an element
 * whole.
 */
#include "services/core/config/ExternalObjectUpdater.h"

#include <optional>
#include <string>
#include <vector>

#include "services/core/config/IExternalUpdateController.h"
#include "services/core/config/IExternalUpdateNotifier.h"
#include "services/json/ArrayShape.h"
#include "services/json/Json.h"
#include "services/json/JsonDeserializer.h"
#include "services/json/JsonScalar.h"
#include "services/json/JsonSerializer.h"
#include "services/logging/Log.h"
#include "services/properties/JsonProperty.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn {

using FilteredLogger::Log;
using Serialization::JsonDeserializer;
using Serialization::JsonObjectType;
using Serialization::JsonSerializer;
using Utilities::FieldInfo;
using Utilities::Instance;
using Utilities::StorageOperations;
using Utilities::Type;

namespace {

bool IsContainer(const Type* type) {
    return type->GetListOperations() || type->GetDictionaryOperations() ||
           type->HasAttribute<Serialization::ArrayShape>();
}

// Accepts the word in any letter case, such as "NULL" or "Null". The length test comes first, so
// longer texts are not copied.
bool IsNullText(const std::string& text) {
    if (text.size() != 4) return false;
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "null";
}

// A leaf that did not come from JSON carries no kind of its own and counts as a string.
JsonObjectType KindOfLeaf(const PropertyTree::PropertyPtr& leaf) {
    const auto* json = dynamic_cast<const Serialization::JsonProperty*>(leaf.get());
    return json ? json->ObjectType() : JsonObjectType::String;
}

// Reads decimal digits only: "12" gives 1, then 12, while "", "-1" and "1a" give nothing. The
// limit of 18 digits keeps both the value and the later index + 1 within a 64-bit size. Leading
// zeros pass, so "007" is index 7.
std::optional<std::size_t> ParseIndex(const std::string& key) {
    if (key.empty() || key.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// The subtree of `current` under the key, if any.
const PropertyTree* ChildOf(const PropertyTree* current, const std::string& key) {
    // Without a current tree the descent simply goes on without one. The result is a borrowed
    // pointer that lives no longer than the tree it came from.
    if (!current) return nullptr;
    const auto* child = current->PropertyTrees().find(key);
    return child && *child ? child->get() : nullptr;
}

}  // namespace

void ExternalObjectUpdater::UpdateObject(const Instance& object, const PropertyTree& patch,
                                         const PropertyTree* current) {
    if (!object) return;
    // A refusal covers everything below this object as well, because the descent stops here, and
    // no notification is sent.
    if (const IExternalUpdateController* controller = object.As<IExternalUpdateController>();
        controller && !controller->WantsExternalUpdates())
        return;
    const Type* type = object.GetType();
    // A structure is a copy wherever it is reached: updating it in place would change nothing.
    if (!type || type->IsValueType()) return;
    // Turns false only when a sequence or dictionary as a whole could not be updated. UpdateFields
    // has no result, so a key it skips does not hold back the notification.
    bool updated = true;
    if (type->GetListOperations() || type->HasAttribute<Serialization::ArrayShape>())
        updated = UpdateSequence(type, object.Address(), patch, current);
    else if (type->GetDictionaryOperations())
        updated = UpdateDictionary(type, object.Address(), patch, current);
    else
        UpdateFields(object, patch, current);
    if (!updated) return;
    // Sent after the recursion has returned, so nested objects hear of the update before the
    // object that holds them.
    if (IExternalUpdateNotifier* notifier = object.As<IExternalUpdateNotifier>())
        notifier->NotifyUpdatedExternally();
}

void ExternalObjectUpdater::UpdateSlot(const Type* declared, void* storage, const StorageOperations& ops,
                                       const std::shared_ptr<PropertyTree>& patch,
                                       const PropertyTree* current) {
    if (!declared || !storage || !ops.box || !ops.assign || !patch) return;
    Instance held = ops.box(storage);
    // An empty slot has nothing to update in place, so an object is built from the patch alone. A
    // list or dictionary that is null stays null.
    if (!held) {
        if (!IsContainer(declared))
            ops.assign(storage, Serialization::Json::DeserializeFromPropertyTree(declared, patch));
        return;
    }
    // Leaves before the write-back below: UpdateObject refuses value types, so the slot would only
    // receive its own value again.
    if (!held.GetType() || held.GetType()->IsValueType()) return;
    UpdateObject(held, *patch, current);
    // What the slot holds by value (a container, an object in a list of objects) was updated as a
    // copy: it is stored back. A shared object is stored as itself again.
    ops.assign(storage, held);
}

void ExternalObjectUpdater::StoreText(const Type* declared, void* storage, const StorageOperations& ops,
                                      const PropertyTree::PropertyPtr& property) {
    if (!declared || !storage || !ops.assign || !property) return;
    const std::string& text = property->Value();
    // The word null empties a slot whose type can be null. For a value type it goes on to the
    // parser like other text.
    if (!declared->IsValueType() && IsNullText(text)) {
        ops.assign(storage, Instance());
        return;
    }
    Instance parsed;
    JsonDeserializer::TryParseValueType(declared, text, parsed, KindOfLeaf(property));
    ops.assign(storage, parsed);
}

// Works in a fixed order: collect the patch's indices, shrink to the configuration's length, grow
// to the highest index, then write. Returns false when the list as a whole is refused, which keeps
// UpdateObject from notifying it.
bool ExternalObjectUpdater::UpdateSequence(const Type* type, void* sequence, const PropertyTree& patch,
                                           const PropertyTree* current) {
    const Utilities::ListOperations* ops = type->GetListOperations();
    if (!ops) {
        Log::Error("Can't parse target sequential object to Array!");
        return false;
    }
    // An array knows its element type; another list gives it as its first generic argument, and a
    // list type without one is refused.
    const Type* element =
        type->IsArray()
            ? type->GetElementType()
            : (type->GetGenericArguments().empty() ? nullptr : type->GetGenericArguments().front());
    if (!element) {
        Log::Error("Can't parse target sequential object to IList!");
        return false;
    }

    // Indices are gathered before a slot is touched, since growing the list may move its elements.
    // Slot addresses are therefore taken only after the last resize.
    std::vector<std::pair<std::size_t, std::shared_ptr<PropertyTree>>> subtrees;
    std::vector<std::pair<std::size_t, PropertyTree::PropertyPtr>> properties;
    std::size_t required = 0;
    auto indexOf = [&](const std::string& key) -> std::optional<std::size_t> {
        const std::optional<std::size_t> index = ParseIndex(key);
        if (!index) {
            Log::ErrorFormat("Index '{0}' is not valid for a sequential object of type <{1}>", key,
                             type->FullName());
            return std::nullopt;
        }
        // Tracks the length the patch needs: keys "0" and "4" make it 5. A key that is no index is
        // logged and skipped, and the others still apply.
        if (*index + 1 > required) required = *index + 1;
        return index;
    };
    for (const auto& [key, subtree] : patch.PropertyTrees())
        if (const auto index = indexOf(key)) subtrees.emplace_back(*index, subtree);
    for (const auto& [key, property] : patch.Properties())
        if (const auto index = indexOf(key)) properties.emplace_back(*index, property);

    // The configuration's array lost elements (a reverted patch had added them): so does the list.
    if (current && current->HasSequentialLayout() && !type->IsArray()) {
        // Finds the configuration's array length as its highest index plus one, over leaves and
        // subtrees together since an array may mix them. With keys "0" to "2" the length is 3, so
        // a list of 5 loses its last two elements, while a list of 3 or fewer is left alone.
        std::size_t length = 0;
        const auto extend = [&length](const std::string& key) {
            if (const auto index = ParseIndex(key); index && *index + 1 > length) length = *index + 1;
        };
        for (const auto& [key, leaf] : current->Properties()) extend(key);
        for (const auto& [key, subtree] : current->PropertyTrees()) extend(key);
        if (length < ops->count(sequence)) ops->resize(sequence, length);
    }
    // The count is read again because the list may just have shrunk. With 3 elements and index 4
    // in the patch, the list must grow to 5.
    if (required > ops->count(sequence)) {
        if (type->IsArray()) {
            Log::Error(
                "Dynamic expansion of arrays is not supported through reflection. Array will not be "
                "updated!");
            return false;
        }
        // A patch comes from outside: one index must not be able to claim all memory.
        if (required > MaxListLength) {
            Log::ErrorFormat(
                "A patch cannot grow a list of type <{0}> beyond {1} elements. List will not be updated!",
                type->FullName(), MaxListLength);
            return false;
        }
        ops->resize(sequence, required);
        // A list that did not take the new size is given up here, before an index past its end
        // could be used.
        if (ops->count(sequence) != required) return false;
    }
    for (const auto& [index, subtree] : subtrees) {
        // The key is rebuilt from the number, so a patch key written "07" looks up "7" in the
        // configuration.
        const PropertyTree* own = ChildOf(current, std::to_string(index));
        void* slot = ops->element(sequence, index);
        // Compares the nodes themselves, not their contents: the configuration holds the patch's
        // own node at this index. An equal but separate node takes the other branch and is merged
        // into the existing element.
        if (own && own == subtree.get()) {
            // The array took this element whole: the one the list held there is not its base.
            Serialization::DeserializationArgs args;
            JsonDeserializer::DeserializeIntoSlot(element, slot, ops->elementStorage, subtree, args);
        } else {
            UpdateSlot(element, slot, ops->elementStorage, subtree, own);
        }
    }
    for (const auto& [index, property] : properties)
        StoreText(element, ops->element(sequence, index), ops->elementStorage, property);
    return true;
}

// Changes values in place and neither adds nor removes entries. It returns true even when no key
// matched, so the dictionary's owner is still notified as updated.
bool ExternalObjectUpdater::UpdateDictionary(const Type* type, void* dictionary, const PropertyTree& patch,
                                             const PropertyTree* current) {
    const Utilities::DictionaryOperations* ops = type->GetDictionaryOperations();
    const std::vector<const Type*>& arguments = type->GetGenericArguments();
    if (!ops || arguments.size() != 2) {
        Log::ErrorFormat("Couldn't cast the object of type <{0}> to dictionary", type->FullName());
        return false;
    }
    const Type* keyType = arguments[0];
    const Type* valueType = arguments[1];
    if (!keyType || !(keyType->IsPrimitive() || keyType->IsEnum() ||
                      Serialization::JsonScalar::KindOf(keyType) == Serialization::ScalarKind::String)) {
        Log::ErrorFormat(
            "Can't update contents in dictionary of type <{0}>. The key needs to be a string, enum, or a "
            "primitive",
            type->FullName());
        return false;
    }
    // Only keys the dictionary already holds are touched.
    auto slotFor = [&](const std::string& keyText) -> void* {
        Instance key;
        if (!JsonDeserializer::TryParseValueType(keyType, keyText, key, JsonObjectType::String))
            return nullptr;
        // Both sides are compared as text written by the same serializer, after the patch key was
        // parsed into the key type. How the patch spelled the key therefore does not decide the
        // match.
        const std::string wanted = JsonSerializer::ObjectValueToString(key);
        void* slot = nullptr;
        // Walks the entries for each patch key and keeps the first match. The slot stays usable
        // after the walk because nothing is inserted or erased before it is written. A key without
        // a match is skipped without a log entry.
        ops->forEach(dictionary, [&](const void* k, void* v) {
            if (!slot && JsonSerializer::ObjectValueToString(ops->keyStorage.box(k)) == wanted) slot = v;
        });
        return slot;
    };
    for (const auto& [key, subtree] : patch.PropertyTrees())
        if (void* slot = slotFor(key))
            UpdateSlot(valueType, slot, ops->valueStorage, subtree, ChildOf(current, key));
    for (const auto& [key, property] : patch.Properties())
        if (void* slot = slotFor(key)) StoreText(valueType, slot, ops->valueStorage, property);
    return true;
}

void ExternalObjectUpdater::UpdateFields(const Instance& object, const PropertyTree& patch,
                                         const PropertyTree* current) {
    // A patch that names a concrete class builds a new object; nothing is changed in place.
    if (patch.Properties().contains("core_InstanceType")) return;
    const Type* type = object.GetType();
    const std::vector<const FieldInfo*> fields = Utilities::ReflectionUtility::GetAllFieldsForType(type);
    // Names must match exactly, including case, and the first field with the name wins. An unknown
    // key is logged and skipped, so the rest of the patch still applies.
    auto fieldFor = [&](const std::string& key) -> const FieldInfo* {
        for (const FieldInfo* field : fields)
            if (field->Name() == key) return field;
        Log::ErrorFormat("Could not find field `{0}` for object of type <{1}>", key, type->FullName());
        return nullptr;
    };
    for (const auto& [key, subtree] : patch.PropertyTrees()) {
        const FieldInfo* field = fieldFor(key);
        if (!field) continue;
        // An inherited field is located from the address of the base part that declares it, which
        // can differ from the address of the whole object.
        UpdateSlot(field->FieldType(), field->StorageOf(object.AddressAs(field->DeclaringType())),
                   field->Storage(), subtree, ChildOf(current, key));
    }
    // Leaves overwrite their field directly and need no counterpart from `current`, unlike the
    // subtrees above.
    for (const auto& [key, property] : patch.Properties()) {
        const FieldInfo* field = fieldFor(key);
        if (!field) continue;
        StoreText(field->FieldType(), field->StorageOf(object.AddressAs(field->DeclaringType())),
                  field->Storage(), property);
    }
}

}  // namespace Palvorn

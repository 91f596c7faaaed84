#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "services/json/DeserializationArgs.h"
#include "services/json/JsonDeserializer.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/Instance.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeOf.h"

namespace Palvorn::Serialization {

// The framework's JSON facade.
class Json {
public:
    // Compact JSON of a value (no white space), pretty-printed on request.
    static std::string SerializeToString(const Utilities::Instance& value, bool prettyPrint = false);
    template <class T>
    static std::string SerializeToString(const T& value, bool prettyPrint = false) {
        return SerializeToString(View(value), prettyPrint);
    }
    static std::shared_ptr<PropertyTree> SerializeToPropertyTree(const Utilities::Instance& value);
    template <class T>
    static std::shared_ptr<PropertyTree> SerializeToPropertyTree(const T& value) {
        return SerializeToPropertyTree(View(value));
    }

    // The tree of a JSON text; empty text gives an empty tree. Raises InvalidJsonFormatException.
    // A text that ends inside its document gives what was read up to there.
    static std::shared_ptr<PropertyTree> GetPropertyTreeFromJson(std::string_view input);
    // The same, but a text cut short (one that ends before its document closes) raises
    // InvalidJsonFormatException as well: for records, where part of one is none.
    static std::shared_ptr<PropertyTree> GetCompletePropertyTreeFromJson(std::string_view input);
    static std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint = false);

    // An object read from JSON text (parsed into a tree first) or from a tree. Malformed text,
    // a text cut short among it, raises InvalidJsonFormatException; everything else is read
    // leniently.
    static Utilities::Instance DeserializeFromString(const Utilities::Type* type, std::string_view input);
    static Utilities::Instance DeserializeFromPropertyTree(const Utilities::Type* type,
                                                           const std::shared_ptr<PropertyTree>& tree);
    // Null, with a logged error, when what was read is not a T.
    template <class T>
    static std::shared_ptr<T> DeserializeFromString(std::string_view input) {
        return DeserializeFromPropertyTree<T>(GetCompletePropertyTreeFromJson(input));
    }
    template <class T>
    static std::shared_ptr<T> DeserializeFromPropertyTree(const std::shared_ptr<PropertyTree>& tree);

    // The text between double quotes, unchanged inside.
    static std::string Enquote(std::string_view text);
    // Backslash escapes for quotes, backslashes, control, format and separator characters.
    static std::string Escape(std::string_view text);
    // Appends the quoted, escaped text (the writers' form of a string).
    static void AppendEscapedQuoted(std::string& out, std::string_view text);

private:
    // A view of a value for the writer, which reads it before returning.
    template <class T>
    static Utilities::Instance View(const T& value) {
        if constexpr (std::is_same_v<T, Utilities::Instance>) {
            return value;
        } else if constexpr (Utilities::detail::IsSharedPtr<T>::value) {
            return Utilities::Instance::FromShared(value);
        } else {
            const Utilities::Type* type = Utilities::ReflectionUtility::GetTypeOf(value);
            void* address;
            if constexpr (std::is_polymorphic_v<T>)
                address = const_cast<void*>(dynamic_cast<const void*>(&value));
            else
                address = const_cast<T*>(&value);
            return Utilities::Instance(type, nullptr, address);
        }
    }
    static void ReportConversion(const Utilities::Instance& value, const Utilities::Type* wanted);
};

template <class T>
std::shared_ptr<T> Json::DeserializeFromPropertyTree(const std::shared_ptr<PropertyTree>& tree) {
    const Utilities::Type* type = Utilities::TypeOf<T>();
    if constexpr (std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
        // Values, lists and dictionaries are read into a slot of their own.
        if (type && (type->IsValueType() || type->GetListOperations() || type->GetDictionaryOperations())) {
            auto value = std::make_shared<T>();
            DeserializationArgs args;
            JsonDeserializer::DeserializeIntoSlot(type, value.get(), Utilities::StorageOperationsFor<T>(),
                                                  tree, args);
            return value;
        }
    }
    const Utilities::Instance read = DeserializeFromPropertyTree(type, tree);
    std::shared_ptr<T> result = read.template Share<T>();
    if (read && !result) ReportConversion(read, type);
    return result;
}

}  // namespace Palvorn::Serialization

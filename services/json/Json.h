#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "services/core/PropertyTree.h"

namespace Palvorn::Serialization {

// The framework's JSON facade.
class Json {
public:
    // The tree of a JSON text; empty text gives an empty tree. Raises InvalidJsonFormatException.
    static std::shared_ptr<PropertyTree> GetPropertyTreeFromJson(std::string_view input);
    static std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint = false);

    // The text between double quotes, unchanged inside.
    static std::string Enquote(std::string_view text);
    // Backslash escapes for quotes, backslashes, control, format and separator characters.
    static std::string Escape(std::string_view text);
    // Appends the quoted, escaped text (the writers' form of a string).
    static void AppendEscapedQuoted(std::string& out, std::string_view text);
};

}  // namespace Palvorn::Serialization

#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "services/properties/PropertyTree.h"

namespace Palvorn::Serialization {

// JSON text to property trees and back, in one forward pass each way.
class JsonParser {
public:
    // Deeper documents are refused as malformed rather than read recursively without end.
    static constexpr int MaxNestingDepth = 512;

    // Reads one object or array level starting at `start` (just after its opening bracket, or
    // before the document's first bracket). `end` receives the position of the level's closing
    // bracket; for text that ends before it, the length of the text. Raises
    // InvalidJsonFormatException for malformed structure.
    static std::shared_ptr<PropertyTree> ParseJsonToPropertyTree(std::string_view json, std::size_t start,
                                                                 std::size_t& end);
    // A whole text's document, for readers that need all of it: as above from the start, but a
    // text that ends before the document's closing bracket raises InvalidJsonFormatException
    // too. Empty or blank text gives the empty tree.
    static std::shared_ptr<PropertyTree> ParseCompleteJsonToPropertyTree(std::string_view json);

    // Compact text: leaves first, then child trees, each in insertion order.
    static std::string GetJsonFromPropertyTree(const PropertyTree& tree);
    static void AppendJsonFromPropertyTree(std::string& out, const PropertyTree& tree);
};

}  // namespace Palvorn::Serialization

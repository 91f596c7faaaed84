#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The binary serializer's form of one string object: a stream header, one string record
// (object id 1, length as a 7-bit variable-length integer, UTF-8 bytes) and the end-of-message
// record. A 36-character text takes 60 bytes.
class NrbfStringRecord {
public:
    static std::string Write(std::string_view text);
    // The text when the bytes hold exactly that layout with a string as the one object; nothing
    // for any other object, a cut-off stream or trailing bytes.
    static std::optional<std::string> Read(std::string_view bytes);
};

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Why a composite format could not be applied.
struct FormatError {
    enum class Code : std::uint8_t {
        None,
        Malformed,        // a lone brace, an item without a closing brace, a bad alignment
        IndexOutOfRange,  // an item names an argument that was not given
        BadSpecifier,     // the argument does not take the item's format ("{0:X}" for a double)
    };

    Code code = Code::None;
    std::size_t position = 0;  // offset in the composite format where the fault was found

    explicit operator bool() const { return code != Code::None; }

    // The runtime's message for the fault.
    std::string_view message() const {
        switch (code) {
            case Code::None:
                return {};
            case Code::Malformed:
                return "Input string was not in a correct format.";
            case Code::IndexOutOfRange:
                return "Index (zero based) must be greater than or equal to zero and less than the size of "
                       "the "
                       "argument list.";
            case Code::BadSpecifier:
                return "Format specifier was invalid.";
        }
        return {};
    }
};

}  // namespace engine

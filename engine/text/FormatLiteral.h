#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/text/QuotedLiteral.h"

namespace engine::text {

// The tokens the custom date and time-span formats share that stand for no value of their own,
// read at f[i]: a quoted literal, a backslash taking the next character as it is, and '%' letting
// one format character stand alone (the caller expands that one).
struct FormatLiteral {
    enum class Kind {
        None,     // f[i] starts no such token
        Text,     // its characters were appended
        Single,   // `single` is the format character to expand alone
        Invalid,  // unclosed quote, trailing backslash, or a '%' with nothing (or '%') after it
    };
    Kind kind = Kind::None;
    std::size_t length = 0;  // the format characters the token takes
    std::string_view single;

    // `quoteEscapes`: a backslash inside quotes takes the next character as it is.
    static FormatLiteral Read(std::string_view f, std::size_t i, bool quoteEscapes, std::string& out) {
        switch (f[i]) {
            case '\'':
            case '"': {
                const QuotedLiteral literal = QuotedLiteral::Scan(f, i + 1, f[i], quoteEscapes, &out);
                if (!literal.closed) return {Kind::Invalid, 0, {}};
                return {Kind::Text, literal.end - i, {}};
            }
            case '%':
                if (i + 1 >= f.size() || f[i + 1] == '%') return {Kind::Invalid, 0, {}};
                return {Kind::Single, 2, f.substr(i + 1, 1)};
            case '\\':
                if (i + 1 >= f.size()) return {Kind::Invalid, 0, {}};
                out += f[i + 1];
                return {Kind::Text, 2, {}};
            default:
                return {};
        }
    }
};

}  // namespace engine::text

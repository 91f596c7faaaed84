#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// A quoted literal of a custom format ('...' or "..."), scanned from just after its opening
// quote. The number formats take every character up to the matching quote as it is; the date
// formats also let a backslash take the next character as it is (a trailing one leaves the
// literal unclosed).
struct QuotedLiteral {
    std::size_t end = 0;  // just past the closing quote, or the format's end when there is none
    bool closed = false;

    // The literal's characters are appended to `text` when one is given.
    static QuotedLiteral Scan(std::string_view f, std::size_t from, char quote, bool escapes,
                              std::string* text = nullptr) {
        std::size_t k = from;
        while (k < f.size()) {
            const char c = f[k++];
            if (c == quote) return {k, true};
            if (escapes && c == '\\') {
                if (k >= f.size()) return {k, false};
                Append(text, f[k++]);
            } else {
                Append(text, c);
            }
        }
        return {k, false};
    }

private:
    static void Append(std::string* text, char c) {
        if (text) *text += c;
    }
};

}  // namespace engine::text

#pragma once
#include <string>
#include <string_view>

namespace engine::utf8 {

// Decodes one code point at i and advances i; malformed bytes read as U+FFFD.
char32_t Next(std::string_view s, size_t& i);
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
// Appends one code point's UTF-8 bytes.
void Append(std::string& out, char32_t c);

}  // namespace engine::utf8

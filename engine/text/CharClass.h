#pragma once

namespace engine::text {

// ASCII classes as the runtime's parsers and format scanners see them (no locale).
constexpr bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace engine::text

/*
 * Turns the words of one script line into checked values for the parsers. A failed check adds a
 * message to the error list shared through a reference and returns false, so a parser can simply
 * pass the false on. Parsers check the word count first, because the readers index the words
 * directly.
 */
#include "app/script/ScriptLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace tolvanne::host {

void ScriptLine::Fail(const std::string& why) const {
    errors_.push_back("line " + std::to_string(number_) + ": " + why + ": " + text_);
}

bool ScriptLine::ArgCount(std::size_t n) const {
    // The first word is not counted: `wait 5` has two words and one argument.
    if (words_.size() != n + 1) {
        Fail("expected " + std::to_string(n) + " argument(s)");
        return false;
    }
    return true;
}

bool ScriptLine::Coords(std::size_t n, float* const dst[]) const {
    if (!ArgCount(n)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        double v = 0;
        if (!ToDouble(words_[i + 1], v)) {
            Fail("not a number '" + words_[i + 1] + "'");
            return false;
        }
        *dst[i] = static_cast<float>(v);
    }
    return true;
}

bool ScriptLine::Integers(std::size_t first, std::size_t count, std::vector<long long>& out) const {
    out.clear();
    for (std::size_t i = first; i < first + count; ++i) {
        long long v = 0;
        // The caller must have made sure that first + count does not pass the last word.
        if (!ToInt(words_[i], v)) {
            Fail("not a whole number '" + words_[i] + "'");
            return false;
        }
        out.push_back(v);
    }
    return true;
}

bool ScriptLine::Int32s(std::size_t first, std::size_t count, std::vector<long long>& out) const {
    // Integers reports its own failure, so a bad word yields one error rather than two.
    if (!Integers(first, count, out)) return false;
    for (long long v : out)
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            Fail("not a 32-bit whole number");
            return false;
        }
    return true;
}

std::string ScriptLine::Rest(std::size_t skip) const {
    // Each round steps over blanks and then over one word. With skip 3, `backend remote-config K
    // {"a": 1}` leaves `at` just behind K, and the result is `{"a": 1}` with its inner space.
    std::size_t at = 0;
    for (std::size_t i = 0; i < skip; ++i) {
        at = text_.find_first_not_of(" \t", at);
        at = text_.find_first_of(" \t", at);
        if (at == std::string::npos) return {};
    }
    at = text_.find_first_not_of(" \t", at);
    if (at == std::string::npos) return {};
    std::string rest = text_.substr(at);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
}

std::vector<std::string> ScriptLine::Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool ScriptLine::ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // Requiring p == end refuses trailing text such as `5s`; isfinite refuses `inf` and `nan`,
    // which from_chars accepts.
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ScriptLine::ToInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // `1.5` fails here because parsing stops at the point, before the end.
    return ec == std::errc() && p == end;
}

}  // namespace tolvanne::host

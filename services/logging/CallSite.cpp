/*
 * Derives the dotted category names of a message from the place that logged it. Categories works
 * on what Caller returns, and Caller parses the compiler's function name unless the site was given
 * an explicit name. The parser cuts off what follows the name, finds where the name ends, walks
 * back over it to the return type and splits it at "::". A parsed name with fewer than two parts
 * has no declaring type and so yields no categories.
 */
#include "services/logging/CallSite.h"

#include <cctype>

namespace Palvorn::FilteredLogger {
namespace {

// Compared with "namespace.type" in Categories, so both must follow any rename of the logger's
// classes or namespace.
constexpr std::string_view kLogClassName = "Palvorn.FilteredLogger.Log";
constexpr std::string_view kLoggerClassName = "Palvorn.FilteredLogger.Logger";

// The cast matters: std::isalnum is undefined for a negative char, which bytes above 127 can be.
bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The "operator" keyword that names the function, if any.
size_t FindOperatorKeyword(std::string_view s) {
    // Both ends are tested so that "operators::Run" and "my_operator" are passed over and the
    // search goes on.
    for (size_t at = s.find("operator"); at != std::string_view::npos; at = s.find("operator", at + 1)) {
        const bool startsName = at == 0 || s[at - 1] == ':' || s[at - 1] == ' ';
        const size_t after = at + 8;
        const bool endsKeyword = after >= s.size() || !IsIdentifierChar(s[after]);
        if (startsName && endsKeyword) return at;
    }
    return std::string_view::npos;
}

std::string StripTemplateArguments(std::string_view component) {
    // Operator names stay whole, otherwise "operator<" would lose its sign.
    if (component.rfind("operator", 0) == 0) return std::string(component);
    std::string out;
    int depth = 0;
    for (const char c : component) {
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out;
}

// "Palvorn.ActivityService.Enter" gives "Palvorn", "Palvorn.ActivityService" and the full path. An
// empty path would give one empty string, so Categories tests for that first.
std::vector<std::string> PrefixesAtDots(const std::string& path) {
    std::vector<std::string> out;
    for (size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
        out.push_back(path.substr(0, dot));
    out.push_back(path);
    return out;
}

}  // namespace

CallSite::Method CallSite::ParseFunctionName(std::string_view s) {
    Method m;
    // The template argument list goes first, so that its types cannot be taken for part of the
    // name.
    if (const size_t with = s.find(" [with "); with != std::string_view::npos) s = s.substr(0, with);
    // A lambda logs for the function that encloses it.
    if (const size_t lambda = s.find("::<lambda"); lambda != std::string_view::npos) s = s.substr(0, lambda);

    size_t nameEnd = std::string_view::npos;
    size_t scanFrom = 0;
    if (const size_t op = FindOperatorKeyword(s); op != std::string_view::npos) {
        const size_t after = op + 8;
        // The parentheses of "operator()" belong to the name, so the parameter list starts only
        // after them.
        nameEnd = s.compare(after, 2, "()") == 0 ? after + 2 : s.find('(', after);
        if (nameEnd == std::string_view::npos) nameEnd = s.size();
        // The backward walk starts before the keyword, which keeps the sign in "operator<" out of
        // the bracket depth.
        scanFrom = op;
    } else {
        int depth = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '<')
                ++depth;
            else if (c == '>')
                --depth;
            else if (c == '(' && depth == 0 && i > 0 && (IsIdentifierChar(s[i - 1]) || s[i - 1] == '>')) {
                nameEnd = i;
                break;
            }
        }
        if (nameEnd == std::string_view::npos) nameEnd = s.size();
        scanFrom = nameEnd;
    }
    size_t start = 0;
    int depth = 0;
    // Going backward, '>' opens a bracket level and '<' closes it, so spaces inside template
    // arguments do not end the name. "void Palvorn::ActivityService::Enter(int)" stops at the
    // space after "void" and start becomes 5.
    for (size_t i = scanFrom; i-- > 0;) {
        const char c = s[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (depth == 0 && (c == ' ' || c == '*' || c == '&' || c == '(')) {
            start = i + 1;
            break;
        }
    }
    const std::string_view qualified = s.substr(start, nameEnd - start);

    std::vector<std::string> parts;
    depth = 0;
    size_t partStart = 0;
    for (size_t i = 0; i < qualified.size(); ++i) {
        const char c = qualified[i];
        // Splits only outside template brackets, and no longer once a part begins with "operator",
        // so "operator std::string" stays in one piece.
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && qualified.compare(i, 2, "::") == 0 &&
                 qualified.substr(partStart, 8) != "operator") {
            parts.push_back(StripTemplateArguments(qualified.substr(partStart, i - partStart)));
            partStart = i + 2;
            ++i;
        }
    }
    parts.push_back(StripTemplateArguments(qualified.substr(partStart)));
    std::vector<std::string> kept;
    for (auto& p : parts)
        if (!p.empty() && p != "{anonymous}") kept.push_back(std::move(p));
    if (kept.size() < 2) return m;  // a free function outside any namespace has no declaring type

    m.known = true;
    m.method = kept.back();
    // A free function inside a namespace gets its innermost named namespace as the type.
    m.type = kept[kept.size() - 2];
    // Joins all but the last two parts; with exactly two, the namespace stays empty.
    for (size_t i = 0; i + 2 < kept.size(); ++i) {
        if (i) m.ns += '.';
        m.ns += kept[i];
    }
    return m;
}

CallSite::Method CallSite::Caller() const {
    if (!named_) return ParseFunctionName(location_.function_name());
    Method m;
    const size_t last = name_.rfind('.');
    if (last == std::string::npos) return m;
    m.known = true;
    m.method = name_.substr(last + 1);
    // "Palvorn.ActivityService.Enter" leaves the owner "Palvorn.ActivityService", which the next
    // dot splits into type and namespace.
    const std::string owner = name_.substr(0, last);
    const size_t dot = owner.rfind('.');
    m.type = dot == std::string::npos ? owner : owner.substr(dot + 1);
    m.ns = dot == std::string::npos ? "" : owner.substr(0, dot);
    return m;
}

std::vector<std::string> CallSite::Categories() const {
    // An explicit name without a dot becomes its own single category, although Caller reports it
    // as unknown.
    if (named_) return name_.empty() ? std::vector<std::string>{} : PrefixesAtDots(name_);
    const Method m = Caller();
    if (!m.known) return {};
    const std::string typeName = m.ns.empty() ? m.type : m.ns + "." + m.type;
    if (typeName == kLogClassName || typeName == kLoggerClassName) return {};
    if (m.ns.empty()) return {m.type};
    return PrefixesAtDots(m.ns + "." + m.type + "." + m.method);
}

}  // namespace Palvorn::FilteredLogger

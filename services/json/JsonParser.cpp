/*
 * Turns JSON text into a PropertyTree and a PropertyTree back into JSON text. Reading is one
 * left-to-right pass: ParseLevel reads the content of one bracket pair, calls itself for a nested
 * bracket and reports through `end` where it stopped, so that the enclosing level can resume
 * behind it. Scalars become properties holding text and kind, nested objects and arrays become
 * subtrees, and array elements are keyed by their index. Malformed text throws
 * InvalidJsonFormatException. Writing recurses through AppendTree; past the shared nesting limit
 * reading throws, while writing logs an error and puts null.
 */
#include "services/json/JsonParser.h"

#include <optional>

#include "engine/text/Utf8.h"
#include "services/json/InvalidJsonFormatException.h"
#include "services/json/Json.h"
#include "services/json/JsonUtility.h"
#include "services/logging/Log.h"
#include "services/properties/JsonProperty.h"

namespace Palvorn::Serialization {

namespace {

// Marks an unset position. Positions in ParseLevel are signed for this reason, since 0 is a valid
// index.
constexpr std::ptrdiff_t kNone = -1;

// Accepts Unicode blanks too, a wider set than the four JSON allows between tokens. U+FEFF is not
// among them, so a byte order mark is not skipped as blank.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while 'a' (0x61) gives
// 0x40.
bool IsContinuationByte(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

// The text around a position: from 10 bytes before it, at most 30, widened to whole characters.
std::string Excerpt(std::string_view json, std::size_t i) {
    // For i = 25 in a text of 100 bytes the range is 15 to 45. `i` may equal json.size(), which
    // gives the last ten bytes, but it must not lie more than ten past the end, or substr throws.
    std::size_t from = i >= 10 ? i - 10 : 0;
    std::size_t to = from + 30 < json.size() ? from + 30 : json.size();
    while (from > 0 && IsContinuationByte(json[from])) --from;
    while (to < json.size() && IsContinuationByte(json[to])) ++to;
    return std::string(json.substr(from, to - from));
}

[[noreturn]] void FailQuoteInBareValue(std::string_view json, std::size_t i) {
    throw InvalidJsonFormatException(
        "JSON error at '" + std::to_string(i) + "' '" + Excerpt(json, i) +
        "': Read a '\"' character, but currently parsing unenquoted value, this is "
        "not allowed!");
}

[[noreturn]] void FailColonWithoutKey(std::string_view json, std::size_t i) {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(i) + "' '" + Excerpt(json, i) +
                                     "': Read a ':' character, but there is no key before it.");
}

[[noreturn]] void FailOutsideKeyAndValue(std::string_view json, std::size_t i, std::string_view character) {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(i) + "' '" + Excerpt(json, i) +
                                     "': Read a '" + std::string(character) +
                                     "' character, but because currently not parsing neither key, nor value, "
                                     "this is not allowed.");
}

[[noreturn]] void FailTooDeep(std::string_view json, std::size_t i) {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(i) + "' '" + Excerpt(json, i) +
                                     "': Nesting deeper than " + std::to_string(JsonParser::MaxNestingDepth) +
                                     " levels is not supported.");
}

// Reports the end of the text as the position, as no single character is at fault.
[[noreturn]] void FailCutShort(std::string_view json) {
    throw InvalidJsonFormatException("JSON error at '" + std::to_string(json.size()) + "' '" +
                                     Excerpt(json, json.size()) +
                                     "': The text ends before the closing bracket of its document.");
}

// True for an empty text as well.
bool IsBlank(std::string_view json) {
    for (std::size_t i = 0; i < json.size();)
        if (!IsWhiteSpace(engine::utf8::Next(json, i))) return false;
    return true;
}

// Up to four characters after position i as a hexadecimal code; `next` moves past them.
std::optional<char32_t> ReadHexCode(std::string_view json, std::size_t& next, std::string& digits) {
    // `digits` keeps the raw characters, blanks included, because the caller quotes them in its
    // error message.
    digits.clear();
    // Counts characters rather than bytes, so a multi-byte character among the four is taken whole
    // and `next` never stops inside one.
    for (int k = 0; k < 4 && next < json.size(); ++k) {
        const std::size_t from = next;
        engine::utf8::Next(json, next);
        digits.append(json.substr(from, next - from));
    }
    // Blanks around the digits are tolerated, as the number parse of the runtime does.
    std::string_view d = digits;
    while (!d.empty() && IsWhiteSpace(static_cast<unsigned char>(d.front()))) d.remove_prefix(1);
    while (!d.empty() && IsWhiteSpace(static_cast<unsigned char>(d.back()))) d.remove_suffix(1);
    if (d.empty()) return std::nullopt;
    char32_t code = 0;
    for (char h : d) {
        int v;
        if (h >= '0' && h <= '9')
            v = h - '0';
        else if (h >= 'a' && h <= 'f')
            v = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F')
            v = h - 'A' + 10;
        else
            return std::nullopt;
        // "00e9" runs through 0, 0, 14 and 14 * 16 + 9 = 233. Four digits at most keep the code
        // within 0xFFFF.
        code = code * 16 + static_cast<char32_t>(v);
    }
    return code;
}

// The character of a \u escape whose "u" ends just before `next`, read into `out`. A surrogate
// pair written as two escapes becomes one character; a lone low half \udc80..\udcff is the byte
// 0x80..0xff that the writer found outside UTF-8; any other lone half becomes U+FFFD.
void AppendUnicodeEscape(std::string_view json, std::size_t& next, std::string& out) {
    std::string digits;
    const std::optional<char32_t> code = ReadHexCode(json, next, digits);
    if (!code)
        throw InvalidJsonFormatException("The incoming unicode sequence '0x" + digits +
                                         "' can not be parsed to an integer!");
    char32_t c = *code;
    if (c >= 0xD800 && c <= 0xDBFF) {
        std::size_t after = next;
        std::string lowDigits;
        if (json.substr(after, 2) == "\\u") {
            after += 2;
            const std::optional<char32_t> low = ReadHexCode(json, after, lowDigits);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                next = after;
            }
        }
    }
    if (c >= 0xDC80 && c <= 0xDCFF) {
        // A byte that is not UTF-8, as the writer escapes it.
        out += static_cast<char>(c - 0xDC00);
        return;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    out += engine::utf8::Encode(std::u32string_view(&c, 1));
}

void AppendEscapedCharacter(std::string_view json, std::size_t i, std::size_t& next, char32_t c,
                            std::string& out) {
    switch (c) {
        case '"':
        case '\\':
        case '/':
            out += static_cast<char>(c);
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u':
            AppendUnicodeEscape(json, next, out);
            return;
        default:
            throw InvalidJsonFormatException(
                "The incoming character '" + std::string(json.substr(i, next - i)) + "' (" +
                std::to_string(static_cast<std::uint32_t>(c)) + ") is not a valid escaped character!");
    }
}

// The literals are matched exactly, so True or NULL falls through to the logged String case.
JsonObjectType KindOfBareValue(const std::string& text) {
    if (text == "true" || text == "false") return JsonObjectType::Boolean;
    if (text == "null") return JsonObjectType::Null;
    if (JsonUtility::IsValidJsonNumber(text)) return JsonObjectType::Number;
    FilteredLogger::Log::Error(
        "The value " + text +
        " is not a proper unescaped value in JSON. This will throw exceptions in future updates");
    return JsonObjectType::String;
}

// Reads from `start`, the position after an opening bracket or the beginning of the text, up to
// the bracket that closes the level. `end` receives the index of that bracket, or a position at or
// past json.size() when the text ran out first.
std::shared_ptr<PropertyTree> ParseLevel(std::string_view json, std::size_t start, std::size_t& end,
                                         int depth) {
    auto tree = std::make_shared<PropertyTree>();
    end = start;
    if (json.empty() || start >= json.size()) return tree;
    // The outermost call has depth 0 and each bracket adds one, so this bounds the recursion and
    // with it the stack.
    if (depth > JsonParser::MaxNestingDepth) FailTooDeep(json, start);

    // The caller does not pass the kind of level; the byte before `start` tells it.
    const bool isArray = start > 0 && json[start - 1] == '[';
    int arrayIndex = 0;
    // Unset and empty both mean that no key is pending, so an empty member name is refused at its
    // colon.
    std::optional<std::string> key;
    if (isArray) key = "0";
    // Array elements need no key or colon, so an array level starts out expecting a value, under
    // key "0".
    bool parsingValue = isArray;
    bool inKey = false;
    bool inQuotes = false;
    bool escaped = false;
    bool valueQuoted = false;
    std::ptrdiff_t tokenStart = kNone;
    std::ptrdiff_t valueEnd = kNone;
    // Decoded text of the current token, created at its first escape. Tokens without escapes are
    // cut straight from `json`.
    std::optional<std::string> buffer;
    std::size_t seen = 0;

    // Ends the value being read at `pos` (a delimiter) and adds it under its key; an empty value
    // ("[1,]", a key directly before "}") adds nothing.
    const auto addPendingValue = [&](std::ptrdiff_t pos) {
        // An empty quoted value still counts, because its opening quote has set tokenStart.
        if (buffer || tokenStart >= 0) {
            std::string text;
            if (buffer) {
                text = std::move(*buffer);
            } else {
                // In {"a": 12 } the value starts at 6, the blank at 8 sets valueEnd and the brace
                // is at 9, so the text is "12".
                const std::ptrdiff_t stop = valueEnd < 0 ? pos : valueEnd;
                text = std::string(json.substr(static_cast<std::size_t>(tokenStart),
                                               static_cast<std::size_t>(stop - tokenStart)));
            }
            // A quoted "12" stays a String, a bare 12 is a Number. The kind must be found before
            // `text` is moved into the property.
            const JsonObjectType kind = valueQuoted ? JsonObjectType::String : KindOfBareValue(text);
            tree->AddProperty(key.value_or(std::string()),
                              std::make_shared<JsonProperty>(std::move(text), kind));
        }
        valueQuoted = false;
        parsingValue = false;
        buffer.reset();
        valueEnd = kNone;
        tokenStart = kNone;
        // In an object the next quote now opens a new key; in an array the comma supplies the next
        // index.
        key = std::string();
    };
    // A quote at `i` opens or closes a key or a quoted value.
    const auto onQuote = [&](std::size_t i, std::ptrdiff_t pos) {
        if (!inKey && !parsingValue) {
            inQuotes = true;
            inKey = true;
            tokenStart = pos + 1;
        } else if (parsingValue && inQuotes) {
            valueEnd = pos;
            valueQuoted = true;
            inQuotes = false;
        } else if (parsingValue) {
            // tokenStart stays set after a closing quote too, so a second quoted text before the
            // delimiter is refused as well.
            if (tokenStart >= 0) FailQuoteInBareValue(json, i);
            tokenStart = pos + 1;
            inQuotes = true;
        } else {
            key = buffer ? std::move(*buffer)
                         : std::string(json.substr(static_cast<std::size_t>(tokenStart),
                                                   i - static_cast<std::size_t>(tokenStart)));
            buffer.reset();
            inQuotes = false;
            inKey = false;
            tokenStart = kNone;
        }
    };

    std::size_t next = start;
    for (std::size_t i = start; i < json.size(); i = next) {
        const char32_t c = engine::utf8::Next(json, next);
        const std::string_view character = json.substr(i, next - i);
        const auto pos = static_cast<std::ptrdiff_t>(i);

        if (!inQuotes && IsWhiteSpace(c)) {
            // A bare value ends at its first blank; what follows up to the delimiter is ignored.
            if (parsingValue && tokenStart >= 0 && valueEnd < 0) valueEnd = pos;
            continue;
        }
        ++seen;
        if (escaped) {
            if (!buffer) buffer.emplace();
            AppendEscapedCharacter(json, i, next, c, *buffer);
            escaped = false;
            continue;
        }
        if (c == '\\') {
            // The first escape copies what was read of the token so far; from here on each further
            // character has to be appended.
            if (!buffer)
                buffer = tokenStart >= 0 ? std::string(json.substr(static_cast<std::size_t>(tokenStart),
                                                                   i - static_cast<std::size_t>(tokenStart)))
                                         : std::string();
            escaped = true;
            continue;
        }
        // Brackets, commas and colons inside quotes end here and never reach the switch.
        if (inQuotes && c != '"') {
            if (buffer) buffer->append(character);
            continue;
        }

        // Must run before the switch: a closing bracket returns from there, and a comma replaces
        // the key under which the value belongs.
        if (seen >= 2 && parsingValue && (c == ',' || c == '}' || c == ']')) addPendingValue(pos);

        switch (c) {
            case '"':
                onQuote(i, pos);
                break;
            case ':':
                if (!key || key->empty()) FailColonWithoutKey(json, i);
                parsingValue = true;
                break;
            case ',':
                if (isArray) {
                    // The index grows even when no value was read, so [1,,2] yields the keys "0"
                    // and "2".
                    ++arrayIndex;
                    key = std::to_string(arrayIndex);
                    parsingValue = true;
                }
                break;
            case '{':
            case '[': {
                std::size_t nestedEnd = 0;
                std::shared_ptr<PropertyTree> nested = ParseLevel(json, i + 1, nestedEnd, depth + 1);
                // Resumes behind the child's closing bracket. If the child ran out of text this
                // lies past the end and the loop stops.
                next = nestedEnd + 1;
                // With no key pending, as at the outermost bracket, the nested tree is itself the
                // result, and text after its closing bracket is not read.
                if (!key || key->empty()) {
                    end = nestedEnd;
                    return nested;
                }
                tree->AddPropertyTree(*key, std::move(nested));
                key = std::string();
                parsingValue = false;
                break;
            }
            case '}':
                end = i;
                return tree;
            case ']':
                end = i;
                // Set at the closing bracket, so an empty array is also marked and is written back
                // as [] rather than {}.
                tree->SetHasSequentialLayout(true);
                return tree;
            default:
                if (!inKey && !parsingValue) FailOutsideKeyAndValue(json, i, character);
                // Later characters of a bare value just lengthen the range; addPendingValue cuts
                // it out at the delimiter.
                if (parsingValue && tokenStart < 0) tokenStart = pos;
                if (buffer) buffer->append(character);
                break;
        }
        escaped = false;
    }
    // The text ended inside this level: the enclosing levels stop reading too.
    end = json.size();
    return tree;
}

void AppendTree(std::string& out, const PropertyTree& tree, int depth) {
    // The root counts as depth 0 here but as 1 when read, so a tree parsed from a complete
    // document stays within the limit. Trees built in code may exceed it.
    if (depth > JsonParser::MaxNestingDepth) {
        FilteredLogger::Log::Error("Property tree nested deeper than " +
                                   std::to_string(JsonParser::MaxNestingDepth) +
                                   " levels is written as null");
        out += "null";
        return;
    }
    const bool sequential = tree.HasSequentialLayout();
    out += sequential ? '[' : '{';
    // Shared by both loops, so a comma also separates the last property from the first subtree.
    bool first = true;
    for (const auto& [key, property] : tree.Properties()) {
        if (!first) out += ',';
        first = false;
        if (!sequential) {
            Json::AppendEscapedQuoted(out, key);
            out += ':';
        }
        if (!property) {
            out += "null";
            continue;
        }
        const auto* leaf = dynamic_cast<const JsonProperty*>(property.get());
        // Properties of another class than JsonProperty carry no kind and are written quoted.
        if (!leaf || leaf->EnquoteValue())
            Json::AppendEscapedQuoted(out, property->Value());
        else
            out += property->Value();
    }
    for (const auto& [key, subtree] : tree.PropertyTrees()) {
        if (!first) out += ',';
        first = false;
        if (!sequential) {
            Json::AppendEscapedQuoted(out, key);
            out += ':';
        }
        if (subtree)
            AppendTree(out, *subtree, depth + 1);
        else
            out += "null";
    }
    out += sequential ? ']' : '}';
}

}  // namespace

// Does not throw when the text is cut short: the tree holds what was completed, without a value
// still waiting for its delimiter, and `end` is at or past json.size().
std::shared_ptr<PropertyTree> JsonParser::ParseJsonToPropertyTree(std::string_view json, std::size_t start,
                                                                  std::size_t& end) {
    return ParseLevel(json, start, end, 0);
}

// Blank text yields an empty tree, not an error.
std::shared_ptr<PropertyTree> JsonParser::ParseCompleteJsonToPropertyTree(std::string_view json) {
    std::size_t end = 0;
    std::shared_ptr<PropertyTree> tree = ParseLevel(json, 0, end, 0);
    // A closed document leaves its closing bracket inside the text.
    if (end >= json.size() && !IsBlank(json)) FailCutShort(json);
    return tree;
}

std::string JsonParser::GetJsonFromPropertyTree(const PropertyTree& tree) {
    std::string out;
    AppendJsonFromPropertyTree(out, tree);
    return out;
}

// Adds to what `out` already holds, without clearing it.
void JsonParser::AppendJsonFromPropertyTree(std::string& out, const PropertyTree& tree) {
    AppendTree(out, tree, 0);
}

}  // namespace Palvorn::Serialization

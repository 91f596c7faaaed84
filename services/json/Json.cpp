/*
 * Fronts the JSON layer: values are written by JsonSerializer, text is parsed into trees by
 * JsonParser, and trees are turned into objects by JsonDeserializer, while the escaping of strings
 * is done here. Reading an object from text takes two steps, a complete parse and then the filling
 * from the tree. A write or read starts with fresh args, so no state passes from one call to the
 * next.
 */
#include "services/json/Json.h"

#include <cstdio>

#include "engine/text/Utf8.h"
#include "services/json/JsonParser.h"
#include "services/json/JsonSerializer.h"
#include "services/json/JsonUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::Serialization {

namespace {

// Characters written as \uXXXX: controls, format characters and separators that readers,
// terminals or script contexts would take for something else.
bool NeedsUnicodeEscape(char32_t c) {
    // No range goes beyond U+FFFF, which lets AppendEscaped write exactly four hex digits; a
    // higher one would need a surrogate pair.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

// The length of the well-formed UTF-8 sequence at i (shortest form, no surrogates, at most
// U+10FFFF), or 0.
std::size_t WellFormedLength(std::string_view text, std::size_t i) {
    // Plain char may be signed, so bytes are compared as unsigned; otherwise 0xC3 could turn up as
    // a negative number.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 could only begin overlong forms, bytes above 0xF4 would pass U+10FFFF, and
    // 0x80 to 0xBF are continuation bytes, so none of them may lead.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        length = 3;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        length = 4;
    else
        return 0;
    // The second byte is narrowed after these leads: E0 80 80 would be overlong, ED A0 80 would be
    // the surrogate U+D800, and F4 90 80 80 would be U+110000.
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
    // Must come before the later bytes are read, so that a sequence cut off at the end of the text
    // gives 0.
    if (i + length > text.size()) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\' || byte == '"') out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (WellFormedLength(text, i) == 0) {
            // A byte that is not UTF-8 is written as the lone low surrogate \udcXX, which no
            // character can be written as; the reader turns it back into the byte, so texts
            // that differ only in such bytes stay apart.
            char code[8];
            std::snprintf(code, sizeof code, "\\udc%02x", static_cast<unsigned>(byte));
            out += code;
            ++i;
            continue;
        }
        const std::size_t from = i;
        // Next moves i past the character, so the cases below can continue the loop without
        // advancing it themselves.
        const char32_t c = engine::utf8::Next(text, i);
        switch (c) {
            case 0x08:
                out += "\\b";
                continue;
            case 0x09:
                out += "\\t";
                continue;
            case 0x0A:
                out += "\\n";
                continue;
            case 0x0C:
                out += "\\f";
                continue;
            case 0x0D:
                out += "\\r";
                continue;
            default:
                break;
        }
        if (NeedsUnicodeEscape(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += code;
        } else {
            // Copies the original bytes of the character instead of encoding it again.
            out.append(text.substr(from, i - from));
        }
    }
}

}  // namespace

std::string Json::SerializeToString(const Utilities::Instance& value, bool prettyPrint) {
    JsonSerializationArgs args;
    JsonSerializer::Serialize(value, {}, nullptr, args);
    return prettyPrint ? JsonUtility::PrettyPrintJson(args.builder) : std::move(args.builder);
}

std::shared_ptr<PropertyTree> Json::SerializeToPropertyTree(const Utilities::Instance& value) {
    // The tree comes from writing the value as text and parsing that, so it holds what a reader of
    // the text would see, at the cost of both passes.
    return GetPropertyTreeFromJson(SerializeToString(value));
}

Utilities::Instance Json::DeserializeFromString(const Utilities::Type* type, std::string_view input) {
    return DeserializeFromPropertyTree(type, GetCompletePropertyTreeFromJson(input));
}

Utilities::Instance Json::DeserializeFromPropertyTree(const Utilities::Type* type,
                                                      const std::shared_ptr<PropertyTree>& tree) {
    DeserializationArgs args;
    return JsonDeserializer::DeserializeFromPropertyTree(type, tree, args);
}

void Json::ReportConversion(const Utilities::Instance& value, const Utilities::Type* wanted) {
    FilteredLogger::Log::ErrorFormat("Unable to cast object of type '{0}' to type '{1}'.",
                                     value.GetType() ? value.GetType()->FullName() : std::string("null"),
                                     wanted ? wanted->FullName() : std::string("null"));
}

std::shared_ptr<PropertyTree> Json::GetPropertyTreeFromJson(std::string_view input) {
    std::size_t end = 0;
    return JsonParser::ParseJsonToPropertyTree(input, 0, end);
}

std::shared_ptr<PropertyTree> Json::GetCompletePropertyTreeFromJson(std::string_view input) {
    return JsonParser::ParseCompleteJsonToPropertyTree(input);
}

std::string Json::GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint) {
    std::string text = JsonParser::GetJsonFromPropertyTree(tree);
    return prettyPrint ? JsonUtility::PrettyPrintJson(text) : text;
}

std::string Json::Enquote(std::string_view text) {
    // The text must already be escaped: a quote inside it would end the JSON string early.
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string Json::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void Json::AppendEscapedQuoted(std::string& out, std::string_view text) {
    out += '"';
    AppendEscaped(out, text);
    out += '"';
}

}  // namespace Palvorn::Serialization

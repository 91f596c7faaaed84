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
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           c == 0x17B4 || c == 0x17B5 || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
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
        const std::size_t from = i;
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
            // Copied as written, malformed bytes included.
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
    return GetPropertyTreeFromJson(SerializeToString(value));
}

Utilities::Instance Json::DeserializeFromString(const Utilities::Type* type, std::string_view input) {
    return DeserializeFromPropertyTree(type, GetPropertyTreeFromJson(input));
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

std::string Json::GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint) {
    std::string text = JsonParser::GetJsonFromPropertyTree(tree);
    return prettyPrint ? JsonUtility::PrettyPrintJson(text) : text;
}

std::string Json::Enquote(std::string_view text) {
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

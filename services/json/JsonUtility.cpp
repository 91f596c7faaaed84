/*
 * Holds independent, stateless helpers for the JSON layer: one indents JSON text, one checks a
 * number against the JSON grammar, and one picks the fields of a type to be written. The two text
 * helpers scan forward by index and need no parser. The field selection combines visibility,
 * markers and the caller's ignore list.
 */
#include "services/json/JsonUtility.h"

#include <algorithm>

#include "services/json/DontSerializeToJson.h"
#include "services/json/NonSerialized.h"
#include "services/json/SerializeField.h"
#include "services/json/SerializeToJson.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Serialization {

namespace {

// A depth of zero or below adds no tabs, so surplus closing brackets do no harm.
void NewLine(std::string& out, int depth) {
    out += '\n';
    for (int i = 0; i < depth; ++i) out += '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Checks no syntax and keeps whitespace found outside strings, so compact input gives the neatest
// result.
std::string JsonUtility::PrettyPrintJson(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A quote is escaped when an odd number of backslashes stands before it. After one
            // backslash the string goes on; after two, which are an escaped backslash, the quote
            // ends it.
            std::size_t backslashes = 0;
            while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0) inString = !inString;
            out += c;
            continue;
        }
        if (inString) {
            out += c;
            continue;
        }
        switch (c) {
            case '{':
            case '[':
                out += c;
                NewLine(out, ++depth);
                break;
            case '}':
            case ']':
                // The depth drops before the line break, so the closing bracket lines up with the
                // line that opened it.
                NewLine(out, --depth);
                out += c;
                break;
            case ',':
                out += c;
                NewLine(out, depth);
                break;
            case ':':
                out += ": ";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The whole text must match: "-0.5e+3" passes, while "", "+1", "1." and ".5" fail.
bool JsonUtility::IsValidJsonNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    if (i >= n) return false;
    if (text[i] == '0') {
        // A leading zero stands alone. For "01" the scan stops at index 1 of 2, and the final
        // comparison rejects it.
        ++i;
    } else if (text[i] >= '1' && text[i] <= '9') {
        while (i < n && IsDigit(text[i])) ++i;
    } else {
        return false;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (i >= n || !IsDigit(text[i])) return false;
        while (i < n && IsDigit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i >= n || !IsDigit(text[i])) return false;
        while (i < n && IsDigit(text[i])) ++i;
    }
    return i == n;
}

// Public fields are included by default and others must opt in through SerializeField or
// SerializeToJson. DontSerializeToJson wins in both cases, while SerializeToJson overrides
// NonSerialized on a public field. The order of the reflected fields is kept, and it becomes the
// order in the output.
std::vector<const Utilities::FieldInfo*> JsonUtility::GetSerializableFields(
    const Utilities::Type* type, const std::vector<std::type_index>& ignoreFieldAttributesTypes) {
    std::vector<const Utilities::FieldInfo*> out;
    for (const Utilities::FieldInfo* field : Utilities::ReflectionUtility::GetAllFieldsForType(type)) {
        if (!field->FieldType()) continue;
        const bool optedIn = field->HasAttribute<SerializeToJson>();
        if (field->IsPublic()) {
            if (field->HasAttribute<DontSerializeToJson>()) continue;
            if (field->HasAttribute<NonSerialized>() && !optedIn) continue;
        } else {
            if (!field->HasAttribute<SerializeField>() && !optedIn) continue;
            if (field->HasAttribute<DontSerializeToJson>()) continue;
        }
        const bool ignored = std::any_of(field->GetAttributes().begin(), field->GetAttributes().end(),
                                         [&](const std::shared_ptr<const Utilities::Attribute>& a) {
                                             // typeid on the dereferenced object yields its actual
                                             // class, not the Attribute base. The comparison is
                                             // exact, so a marker derived from an ignored one is
                                             // not matched.
                                             const Utilities::Attribute& attribute = *a;
                                             const std::type_index marker(typeid(attribute));
                                             return std::find(ignoreFieldAttributesTypes.begin(),
                                                              ignoreFieldAttributesTypes.end(),
                                                              marker) != ignoreFieldAttributesTypes.end();
                                         });
        if (!ignored) out.push_back(field);
    }
    return out;
}

}  // namespace Palvorn::Serialization

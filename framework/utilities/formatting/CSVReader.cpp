/*
 * Turns comma-separated text into typed records or integer pairs. Both readers cut the text into
 * lines, then each line into fields, and skip lines whose first field is empty. The cuts are views
 * into the caller's text, so that text must outlive them; the records own copies. Only the record
 * reader strips quotes and backslashes before it looks for numbers.
 */
#include "framework/utilities/formatting/CSVReader.h"

#include "engine/diag/Debug.h"
#include "engine/text/CultureInfo.h"
#include "engine/text/NumberParse.h"

namespace tolvanne {

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        std::size_t len = 1;
        // A two-character break counts once; otherwise "\r\n" would add an empty line between
        // rows.
        if (i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r')))
            len = 2;
        lines.push_back(text.substr(start, i - start));
        i += len;
        start = i;
    }
    // The tail is added even when empty, so "a\n" gives two lines and empty text gives one.
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> CSVReader::SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    // Quotes from each position to the end of the line, counted once from the back.
    std::vector<bool> evenAfter(line.size() + 1, true);
    // Fills from the back so that each comma is judged by one lookup instead of a rescan of the
    // line. In 1,"a,b",2 the comma between a and b has one quote after it and stays; the other two
    // have two and none, and cut.
    for (std::size_t i = line.size(); i-- > 0;)
        evenAfter[i] = (line[i] == '"') ? !evenAfter[i + 1] : evenAfter[i + 1];
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ',' && evenAfter[i + 1]) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    fields.push_back(line.substr(start));
    return fields;
}

namespace {

// Strips quotes from both ends first, then drops backslashes wherever they stand.
std::string CleanField(std::string_view field) {
    while (!field.empty() && field.front() == CSVReader::TRIM_CHARS) field.remove_prefix(1);
    while (!field.empty() && field.back() == CSVReader::TRIM_CHARS) field.remove_suffix(1);
    std::string out;
    out.reserve(field.size());
    for (char c : field)
        if (c != '\\') out.push_back(c);
    return out;
}

// Invariant, never the player's culture: a table reads the same on every device.
std::optional<std::int32_t> ReadInt(std::string_view text) {
    return engine::text::TryParseInt32(text, engine::CultureInfo::Invariant());
}

CSVReader::Value Classify(std::string text) {
    // Integer goes first so that whole numbers keep that type: 42 is stored as an int32, 1.5 as a
    // float, and what neither parser accepts stays text.
    if (const auto i = ReadInt(text)) return *i;
    if (const auto f = engine::text::TryParseFloat(text, engine::CultureInfo::Invariant())) return *f;
    return text;
}

}  // namespace

std::vector<CSVReader::Record> CSVReader::Read(std::string_view asset) {
    std::vector<Record> list;
    const auto lines = SplitLines(asset);
    if (lines.size() <= 1) return list;
    const auto header = SplitFields(lines[0]);
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const auto values = SplitFields(lines[l]);
        // Tested before cleaning, so a first field written as "" does not skip the row.
        if (values.empty() || values[0].empty()) continue;
        Record entry;
        // A short row simply lacks the later keys, and values beyond the header are dropped. With
        // a repeated header name the last column wins.
        for (std::size_t j = 0; j < header.size() && j < values.size(); ++j)
            entry[std::string(header[j])] = Classify(CleanField(values[j]));
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<Vector2i> CSVReader::ReadNoHeaderVector2i(std::string_view asset) {
    std::vector<Vector2i> list;
    const auto lines = SplitLines(asset);
    if (lines.size() <= 1) return list;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto values = SplitFields(lines[l]);
        if (values.empty() || values[0].empty()) continue;
        const std::size_t colon = values.size() > 1 ? values[1].find(SPLIT_VECTOR2I) : std::string_view::npos;
        if (colon == std::string_view::npos) {
            engine::Debug::LogWarning("[CSVReader] Line " + std::to_string(l + 1) +
                                      " has no x:y pair: " + std::string(lines[l]));
            continue;
        }
        // Anything from a second colon on is ignored: 3:4:5 reads as (3, 4).
        const std::string_view rest = values[1].substr(colon + 1);
        const std::string_view first = values[1].substr(0, colon);
        const std::string_view second = rest.substr(0, rest.find(SPLIT_VECTOR2I));
        if (first.empty()) continue;
        const auto a = ReadInt(first);
        const auto b = ReadInt(second);
        // A pair with an unreadable half is left out without a warning.
        if (a && b) list.emplace_back(*a, *b);
    }
    return list;
}

}  // namespace tolvanne

// The CSV reader: lines and fields are cut at line breaks and commas only (joined again they give
// the text back), and every record holds only the header's columns.
#include "framework/utilities/formatting/CSVReader.h"

#include <string>

#include "FuzzSupport.h"

using tolvanne::CSVReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string_view text = fuzzing::Text(data, size);
    const auto lines = CSVReader::SplitLines(text);
    std::size_t covered = 0;
    for (const auto line : lines) {
        covered += line.size();
        std::string joined;
        const auto fields = CSVReader::SplitFields(line);
        for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "," : "") + std::string(fields[i]);
        fuzzing::Check(joined == line, "fields do not join to their line: " + std::string(line));
    }
    fuzzing::Check(covered <= text.size(), "lines hold more than the text");
    const auto records = CSVReader::Read(text);
    fuzzing::Check(records.size() + 1 <= lines.size() || records.empty(), "more records than lines");
    if (!records.empty()) {
        const auto header = CSVReader::SplitFields(lines.front());
        for (const auto& r : records)
            fuzzing::Check(r.size() <= header.size(), "a record has more columns than the header");
    }
    (void)CSVReader::ReadNoHeaderVector2i(text);
    return 0;
}

#pragma once
#include <string>
#include <vector>

namespace Palvorn::Utilities {

// Where a configuration's online spreadsheet lives; held by every configuration node.
struct GoogleSheetsCache {
    std::string url;
    std::vector<std::string> sheetsNames;
    std::vector<std::string> sheetsGuids;  // parallel to sheetsNames
    std::string preferredSheet;

    // The identifier of the first sheet named exactly preferredSheet; empty when there is none.
    std::string PreferredSheetGuid() const;
};

}  // namespace Palvorn::Utilities

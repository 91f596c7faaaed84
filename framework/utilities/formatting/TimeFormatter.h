#pragma once
#include <string>

namespace tolvanne {

// Short duration texts for the UI: "45s", "1m 05s", "2h 2m ". Whole days are not shown.
class TimeFormatter {
public:
    // Appends the duration (seconds, fraction dropped); negative or non-finite values append nothing.
    static void AppendFormattedTime(double timeStamp, std::string& text);
};

}  // namespace tolvanne

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvanne::host {

struct ScriptEntry;

// One line of a headless script. Coordinates are screen pixels with the origin at the bottom left,
// the same space as the rects of "dump scene".
struct ScriptCommand {
    const ScriptEntry* entry = nullptr;  // the registry's entry of its verb, which runs it
    double seconds = 0;                  // wait, background, backend fail rate
    long long number = 0;                // frames, set-clock, backend latency / time offset / fail code
    std::string text;               // key name, screenshot file, popup action, device setting, backend switch
    std::string value;              // device setting value, backend remote value; remote-config set's value
    std::string key;                // backend remote-config key
    std::vector<std::string> args;  // a platform command's words after its action (K=V pairs, names)
    std::vector<long long> numbers;  // board and wallet commands: cells, items, areas, amounts
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int line = 0;
    // dump label: the key (or, when rawText, the text) in a box of x1 by y1, wrapping allowed or
    // not, at most `number` lines (0: any), in the case format `value` (empty: raw).
    bool rawText = false;
    bool wrap = false;

    // The entry's verb ("tap", "dump board"); empty without an entry.
    std::string_view verb() const;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "line N: ..." for each line that could not be read
};

// "K=V" words as pairs; false when a word has no '=' or an empty key.
bool SplitPairs(const std::vector<std::string>& words, std::vector<std::pair<std::string, std::string>>& out);

// Each line through the registry's entry of its verb; blank lines and lines starting with '#' are
// skipped.
ParsedScript ParseScript(const std::string& text);

}  // namespace tolvanne::host

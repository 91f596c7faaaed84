#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tolvanne::host {

// One line of a headless script. Coordinates are screen pixels with the origin at the bottom left,
// the same space as the rects of "dump scene".
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Key,
        PointerDown,
        PointerMove,
        PointerUp,
        Tap,
        Drag,
        Background,
        SetClock,
        DumpPrefs,
        DumpScene,
        DumpConsent,
        DumpNative,
        PrivacyPopup,
        Device,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    double seconds = 0;    // wait, background
    long long number = 0;  // frames, set-clock
    std::string text;      // key name, screenshot file, popup action, device setting
    std::string value;     // device setting value
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "line N: ..." for each line that could not be read
};

// Blank lines and lines starting with '#' are skipped.
ParsedScript ParseScript(const std::string& text);

}  // namespace tolvanne::host

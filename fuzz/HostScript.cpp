// The headless script parser: every error names its line as "line N: " (N a line of the text, in
// order), and what it takes lies within what the host can run.
#include "app/script/HostScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string text(fuzzing::Text(data, size));
    const auto script = tolvanne::host::ParseScript(text);
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    long last = 0;
    for (const std::string& e : script.errors) {
        fuzzing::Check(e.rfind("line ", 0) == 0, "error without its line: " + e);
        std::size_t digits = 0;
        long n = 0;
        while (5 + digits < e.size() && e[5 + digits] >= '0' && e[5 + digits] <= '9' && digits < 12)
            n = n * 10 + (e[5 + digits++] - '0');
        fuzzing::Check(digits > 0 && e.compare(5 + digits, 2, ": ") == 0, "error without 'line N: ': " + e);
        fuzzing::Check(n >= 1 && n <= lines && n > last, "error names a line out of order: " + e);
        last = n;
    }
    for (const auto& c : script.commands) {
        fuzzing::Check(c.line >= 1 && c.line <= lines, "command outside the text");
        if (c.verb() == "wait" || c.verb() == "background")
            fuzzing::Check(
                std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= engine::Clock::kMaxSpanSeconds,
                "duration out of range");
        if (c.verb() == "set-clock")
            fuzzing::Check(
                c.number >= engine::Clock::kMinUnixSeconds && c.number <= engine::Clock::kMaxUnixSeconds,
                "unix time out of range");
    }
    return 0;
}

/*
 * Turns the text of a script into typed commands, checking words and ranges before anything runs.
 * ParseScript splits a line into words, picks a branch by the first one and stores the converted
 * arguments in one ScriptCommand. A bad line adds one message and no command, and parsing goes on,
 * so a single pass reports the bad lines together. The result can hold commands and errors at
 * once, so a caller has to look at errors before running the commands.
 */
#include "app/HostScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/platform/Input.h"

namespace tolvanne::host {
namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a number: from_chars stops at the first character it cannot use, so
// "1.5s" leaves p before end and fails. It also accepts "inf" and "nan", which isfinite turns
// away, so range checks on the result need not think of NaN.
bool ToDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Takes whole decimal numbers only: "1.5" stops at the point and fails, a leading plus sign is not
// accepted, and a value too large for long long reports an error instead of wrapping.
bool ToInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
    using K = ScriptCommand::Kind;
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending in place. Words would skip
        // it as white space, but it would end up in error messages and in the ad-id-error text,
        // which are taken from the line itself.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto w = Words(line);
        // Leading spaces before '#' are fine, since the test looks at the first word. A note after
        // a command is not recognised: "wait 5 # note" has four words where two are expected.
        if (w.empty() || w[0][0] == '#') continue;
        // A fresh command has the kind Quit, so a new branch must set its own kind or the line
        // would end the script.
        ScriptCommand c;
        c.line = lineNo;
        const std::string& verb = w[0];
        auto fail = [&](const std::string& why) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + why + ": " + line);
        };
        auto argCount = [&](size_t n) {
            // The verb is a word too, hence n + 1: a drag takes four numbers and so has five
            // words.
            if (w.size() != n + 1) {
                fail("expected " + std::to_string(n) + " argument(s)");
                return false;
            }
            return true;
        };
        // Fills the targets in order and stops at the first bad word. Earlier targets may then be
        // set already, which does no harm because the command is dropped.
        auto coords = [&](size_t n, float* dst[]) {
            if (!argCount(n)) return false;
            for (size_t i = 0; i < n; ++i) {
                double v;
                if (!ToDouble(w[i + 1], v)) {
                    fail("not a number '" + w[i + 1] + "'");
                    return false;
                }
                *dst[i] = static_cast<float>(v);
            }
            return true;
        };
        if (verb == "wait" || verb == "background") {
            c.kind = verb == "wait" ? K::Wait : K::Background;
            if (!argCount(1)) continue;
            // Durations beyond the date range's span could not move the clock anyway.
            if (!ToDouble(w[1], c.seconds) || c.seconds < 0 || c.seconds > engine::Clock::kMaxSpanSeconds) {
                fail("not a duration '" + w[1] + "' (0 to " +
                     std::to_string(static_cast<long long>(engine::Clock::kMaxSpanSeconds)) + " seconds)");
                continue;
            }
        } else if (verb == "frames") {
            c.kind = K::Frames;
            if (!argCount(1)) continue;
            if (!ToInt(w[1], c.number) || c.number < 0) {
                fail("not a frame count '" + w[1] + "'");
                continue;
            }
        } else if (verb == "set-clock") {
            c.kind = K::SetClock;
            if (!argCount(1)) continue;
            if (!ToInt(w[1], c.number) || c.number < engine::Clock::kMinUnixSeconds ||
                c.number > engine::Clock::kMaxUnixSeconds) {
                fail("not a unix time of the years 1 to 9999 '" + w[1] + "'");
                continue;
            }
        } else if (verb == "key") {
            c.kind = K::Key;
            if (!argCount(1)) continue;
            // The name is only tested here and stays text in the command, so whoever runs it looks
            // the key up again.
            if (engine::KeyCodeFromName(w[1]) == engine::KeyCode::None) {
                fail("unknown key '" + w[1] + "'");
                continue;
            }
            c.text = w[1];
        } else if (verb == "pointer-down" || verb == "pointer-move" || verb == "pointer-up" ||
                   verb == "tap") {
            c.kind = verb == "pointer-down"   ? K::PointerDown
                     : verb == "pointer-move" ? K::PointerMove
                     : verb == "pointer-up"   ? K::PointerUp
                                              : K::Tap;
            float* dst[] = {&c.x1, &c.y1};
            if (!coords(2, dst)) continue;
        } else if (verb == "drag") {
            c.kind = K::Drag;
            float* dst[] = {&c.x1, &c.y1, &c.x2, &c.y2};
            if (!coords(4, dst)) continue;
        } else if (verb == "dump") {
            if (!argCount(1)) continue;
            if (w[1] == "prefs")
                c.kind = K::DumpPrefs;
            else if (w[1] == "scene")
                c.kind = K::DumpScene;
            else if (w[1] == "consent")
                c.kind = K::DumpConsent;
            else if (w[1] == "native")
                c.kind = K::DumpNative;
            else {
                fail("unknown dump '" + w[1] + "'");
                continue;
            }
        } else if (verb == "privacy-popup") {
            c.kind = K::PrivacyPopup;
            if (!argCount(1)) continue;
            if (w[1] != "accept" && w[1] != "back") {
                fail("expected accept or back");
                continue;
            }
            c.text = w[1];
        } else if (verb == "device") {
            c.kind = K::Device;
            if (w.size() < 3) {
                fail("expected a setting and a value");
                continue;
            }
            c.text = w[1];
            // An error text may hold spaces: the rest of the line.
            const auto start = line.find(w[2], line.find(w[1]) + w[1].size());
            c.value = w[1] == "ad-id-error" ? line.substr(start) : w[2];
            while (!c.value.empty() && (c.value.back() == ' ' || c.value.back() == '\t')) c.value.pop_back();
            // The other settings take exactly one word from a fixed pair, so an extra word makes
            // them fail; only ad-id-error is free in length and content.
            const bool ok =
                (w[1] == "ad-tracking" && w.size() == 3 && (w[2] == "limited" || w[2] == "unlimited")) ||
                (w[1] == "ad-id" && w.size() == 3 && (w[2] == "hold" || w[2] == "release")) ||
                w[1] == "ad-id-error";
            if (!ok) {
                fail("unknown device setting");
                continue;
            }
        } else if (verb == "screenshot") {
            c.kind = K::Screenshot;
            if (!argCount(1)) continue;
            c.text = w[1];
        } else if (verb == "quit") {
            c.kind = K::Quit;
            if (!argCount(0)) continue;
        } else {
            fail("unknown command '" + verb + "'");
            continue;
        }
        // Reached only by lines that passed their checks, since a failed one leaves its branch
        // with continue. The commands therefore keep the order of the script.
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace tolvanne::host

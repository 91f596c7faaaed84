/*
 * Switches the in-process backend and content server from a script. The parsers check a whole line
 * and pack it into the general fields of ScriptCommand, whose meaning depends on the setting
 * chosen. The actions pass the command on to ApplyBackend or ApplyContent together with the
 * running game. When one of those returns false, the action reports the line on stderr and stops
 * the script.
 */
#include "app/script/ServerCommands.h"

#include <iostream>

#include "app/dumps/BackendDump.h"
#include "app/dumps/BundlesDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"

namespace tolvanne::host {

namespace {

// Reads one setting and its values. The first failed check records a usage message and ends the
// parse; in each branch the word count is tested before a word is indexed.
bool ParseBackend(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    if (w.size() < 2) {
        in.Fail("expected offline, fail, latency, time-offset or remote-config");
        return false;
    }
    // The setting's name travels in c.text, so the action can tell which of the other fields
    // count.
    c.text = w[1];
    if (w[1] == "offline") {
        if (w.size() != 3 || (w[2] != "on" && w[2] != "off")) {
            in.Fail("expected backend offline on|off");
            return false;
        }
        c.value = w[2];
    } else if (w[1] == "fail") {
        // The default is set before the optional code is read: `backend fail 0.25` keeps 1123,
        // while `backend fail 0.25 500` overwrites it with 500. The rate itself is held in
        // c.seconds, although it is a share and not a time.
        c.number = 1123;
        if (w.size() < 3 || w.size() > 4 || !ScriptLine::ToDouble(w[2], c.seconds) || c.seconds < 0 ||
            c.seconds > 1 ||
            (w.size() == 4 && (!ScriptLine::ToInt(w[3], c.number) || c.number <= 0 || c.number > 1000000))) {
            in.Fail("expected backend fail RATE (0 to 1) [CODE]");
            return false;
        }
    } else if (w[1] == "latency") {
        if (w.size() != 3 || !ScriptLine::ToInt(w[2], c.number) || c.number < 0 || c.number > 60000) {
            in.Fail("expected backend latency MS (0 to 60000)");
            return false;
        }
    } else if (w[1] == "time-offset") {
        // Within a century either way: the server's dates stay in range.
        if (w.size() != 3 || !ScriptLine::ToInt(w[2], c.number) || c.number < -3'155'760'000LL ||
            c.number > 3'155'760'000LL) {
            // The limit is 100 years of 365.25 days of 86,400 seconds, 3,155,760,000 in all. That
            // exceeds 32 bits, hence the long long.
            in.Fail("expected backend time-offset SECONDS");
            return false;
        }
    } else if (w[1] == "remote-config") {
        // There is no upper limit on the words, since the value may contain spaces; four words
        // make sure that it is not empty.
        if (w.size() < 4) {
            in.Fail("expected backend remote-config KEY VALUE");
            return false;
        }
        c.key = w[2];
        c.value = in.Rest(3);  // a JSON record holds spaces
    } else {
        in.Fail("unknown backend setting '" + w[1] + "'");
        return false;
    }
    return true;
}

}  // namespace

void RegisterServerCommands(ScriptRegistry& registry) {
    registry.Add(
        {"backend",
         {R"md(| `backend offline on\|off` | the in-process backend closes its port (clients see an unreachable server, code 2) or listens again on the same port; one frame |)md",
          R"md(| `backend fail RATE [CODE]` | that share (0 to 1) of its calls fails with the error code (default 1123, service unavailable); one frame |)md",
          R"md(| `backend latency MS` | its answers wait that long (0 to 60000); one frame |)md",
          R"md(| `backend time-offset SECONDS` | added to its clock (a `background` resume then shows it in `dump backend`); one frame |)md",
          R"md(| `backend remote-config KEY VALUE` | sets one remote-configuration value (the rest of the line); the next fetch serves it over the file's; one frame |)md"},
         ParseBackend,
         [](ScriptHost& host, const ScriptCommand& c) {
             // Whether the server runs in process is known only from the running game, so this is
             // checked here and not while parsing.
             if (!ApplyBackend(host.game(), c)) {
                 std::cerr << "tolvanne: line " << c.line
                           << ": the backend switches act on the in-process server only\n";
                 return false;
             }
             host.Frame();
             return true;
         },
         nullptr});
    registry.Add(
        {"content",
         {R"md(| `content hide NAME\|none` | the in-process content server answers 404 for that bundle (`none`: serves all again) |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             if (in.size() != 3 || in.word(1) != "hide") {
                 in.Fail("expected content hide NAME|none");
                 return false;
             }
             c.text = in.word(1);
             // The word `none` is a keyword and is not passed on as a name, so a bundle called
             // exactly that cannot be hidden.
             c.value = in.word(2) == "none" ? std::string() : in.word(2);
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             if (!ApplyContent(host.game(), c)) {
                 std::cerr << "tolvanne: line " << c.line
                           << ": content hide acts on the in-process server only\n";
                 return false;
             }
             // Unlike `backend`, this runs no frame: the next command acts within the same frame
             // unless it runs one itself.
             return true;
         },
         nullptr});
}

}  // namespace tolvanne::host

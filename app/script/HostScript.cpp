/*
 * Reads a script into a list of commands without running any of them. Each line is split into
 * words, matched to a registry entry and filled in by that entry's parse function. A bad line adds
 * an error and reading goes on, so one pass can report several.
 */
#include "app/script/HostScript.h"

#include <sstream>

#include "app/script/ScriptEntry.h"
#include "app/script/ScriptLine.h"
#include "app/script/ScriptRegistry.h"

namespace tolvanne::host {

std::string_view ScriptCommand::verb() const {
    return entry ? std::string_view(entry->verb) : std::string_view();
}

bool SplitPairs(const std::vector<std::string>& words,
                std::vector<std::pair<std::string, std::string>>& out) {
    out.clear();
    for (const auto& w : words) {
        // The first '=' splits the word: a=b=c gives a and b=c, and a= gives an empty value.
        const auto eq = w.find('=');
        if (eq == std::string::npos || eq == 0) return false;
        out.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return true;
}

ParsedScript ParseScript(const std::string& text) {
    const ScriptRegistry& registry = ScriptRegistry::Instance();
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the '\r' of a Windows line ending, which would otherwise stay on the
        // line's text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto w = ScriptLine::Words(line);
        if (w.empty() || w[0][0] == '#') continue;
        const ScriptLine read(line, w, lineNo, result.errors);
        const ScriptEntry* entry = registry.Find(w);
        if (!entry) {
            read.Fail("unknown command '" + w[0] + "'");
            continue;
        }
        ScriptCommand c;
        c.entry = entry;
        c.line = lineNo;
        if (!entry->parse(read, c)) continue;
        result.commands.push_back(std::move(c));
    }
    return result;
}

}  // namespace tolvanne::host

/*
 * Gives command actions their common ending: an optional report on stderr, then a frame. An empty
 * problem text means success, so a failure must be passed with a non-empty message.
 */
#include "app/script/ScriptHost.h"

#include <iostream>

namespace tolvanne::host {

void ScriptHost::Report(const ScriptCommand& c, const std::string& problem) {
    std::cerr << "tolvanne: line " << c.line << ": " << problem << "\n";
}

bool ScriptHost::FrameUnless(const ScriptCommand& c, const std::string& problem) {
    if (!problem.empty()) {
        Report(c, problem);
        return false;
    }
    Frame();
    return true;
}

void ScriptHost::ReportAndFrame(const ScriptCommand& c, const std::string& problem) {
    if (!problem.empty()) Report(c, problem);
    Frame();
}

}  // namespace tolvanne::host

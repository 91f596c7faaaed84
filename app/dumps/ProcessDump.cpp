/*
 * Picks two memory figures out of Linux's /proc/self/status. Both start as null and stay so if the
 * file can't be opened or a line is missing.
 */
#include "app/dumps/ProcessDump.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace tolvanne::host {

nlohmann::json DumpProcess() {
    nlohmann::json out{{"rssKb", nullptr}, {"peakRssKb", nullptr}};
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // Matches the label at the start of the line and parses what follows: "VmRSS: 20480 kB"
        // stores 20480.
        const auto field = [&](const char* name, const char* key) {
            if (line.rfind(name, 0) != 0) return;
            std::istringstream in(line.substr(std::char_traits<char>::length(name)));
            long long kb = 0;
            if (in >> kb) out[key] = kb;
        };
        field("VmRSS:", "rssKb");
        field("VmHWM:", "peakRssKb");
    }
    return out;
}

}  // namespace tolvanne::host

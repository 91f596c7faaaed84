#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "board/BoardTestSupport.h"
#include "engine/analytics/DTDAnalytics.h"

namespace boardtest {

// Reports as one line each, for comparing whole sequences: custom events "event NAME key=value"
// (texts quoted, numbers bare), trees "tree NAME key=value", then the virtual-currency payments
// "payment 'id' 'type' amount resource=amount".
inline std::string ValueText(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return "'" + *s + "'";
    if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return std::to_string(std::get<double>(value));
}

inline std::vector<std::string> ReportLines(AnalyticsWatch& watch) {
    std::vector<std::string> out;
    for (const auto& r : watch.Reports()) {
        if (r.kind != "event" && r.kind != "tree") continue;
        std::string line = r.kind + " " + r.name;
        for (const auto& [key, value] : r.parameters)
            line += " " + key + "=" + (r.kind == "tree" ? std::get<std::string>(value) : ValueText(value));
        out.push_back(line);
    }
    for (const auto& record : engine::DTDAnalytics::Snapshot().recent) {
        if (record->report != "virtualCurrencyPayment") continue;
        std::string line = "payment";
        for (const auto& entry : record->parameters.entries())
            if (entry.key.rfind("purchase", 0) == 0) line += " " + ValueText(entry.value);
        for (const auto& entry : record->resources.entries())
            line += " " + entry.key + "=" + ValueText(entry.value);
        out.push_back(line);
    }
    return out;
}

}  // namespace boardtest

#pragma once
#include <string>

namespace tolvanne {

// A named text parameter of an event-tree node. Two parameters are equal when their names are.
struct AnalyticsParameter {
    std::string parameterName;
    std::string parameterValue;

    bool operator==(const AnalyticsParameter& other) const { return parameterName == other.parameterName; }
};

}  // namespace tolvanne

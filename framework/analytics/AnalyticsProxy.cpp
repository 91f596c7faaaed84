/*
 * Turns name and value pairs into the controller's parameter type and passes them on as a span
 * over a temporary list.
 */
#include "framework/analytics/AnalyticsProxy.h"

namespace tolvanne {

namespace {
// Order and repeated names are kept as given.
std::vector<AnalyticsParameter> ToParameters(const AnalyticsProxy::Pairs& pairs) {
    std::vector<AnalyticsParameter> out;
    out.reserve(pairs.size());
    for (const auto& [name, value] : pairs) out.push_back({name, value});
    return out;
}
}  // namespace

AnalyticsProxy::NodePtr AnalyticsProxy::CreateNewTree(EventType eventType, const Pairs& parameters) {
    // The temporary list lives until the call ends, so the span must not be kept beyond it.
    return AnalyticsController::CreateNewTree(eventType, ToParameters(parameters));
}

AnalyticsProxy::NodePtr AnalyticsProxy::AddChildNode(const NodePtr& parent, EventType eventType,
                                                     const Pairs& parameters) {
    return AnalyticsController::AddChildNode(parent, eventType, ToParameters(parameters));
}

}  // namespace tolvanne

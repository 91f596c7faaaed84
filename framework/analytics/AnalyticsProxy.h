/*
 * Gives scene objects an instance to call in front of the controller's static functions. The
 * component has no fields of its own, so all proxies work on the same trees, universal parameters
 * and user id, and replacing one proxy loses nothing.
 */
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "framework/analytics/AnalyticsController.h"

namespace tolvanne {

// Forwards to the event-tree channel for features that hold it as a scene reference.
class AnalyticsProxy : public engine::Component {
public:
    using NodePtr = AnalyticsController::NodePtr;
    using EventType = AnalyticsController::EventType;
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    void RegisterUniversalParameterForced(const std::string& name, const std::string& value) {
        AnalyticsController::RegisterUniversalParameterForced(name, value);
    }
    void RegisterUniversalParameter(const std::string& name, AnalyticsController::TextProvider provider) {
        // The provider is taken by value and moved on, so its captured state is handed over
        // without a further copy here.
        AnalyticsController::RegisterUniversalParameter(name, std::move(provider));
    }
    void RegisterUserId(const std::string& id) { AnalyticsController::RegisterUserId(id); }
    // Each (name, value) pair becomes a parameter.
    NodePtr CreateNewTree(EventType eventType, const Pairs& parameters = {});
    NodePtr AddChildNode(const NodePtr& parent, EventType eventType, const Pairs& parameters = {});
    NodePtr AddOrSetParameter(const NodePtr& node, std::string_view name, std::string_view value) {
        return AnalyticsController::AddOrSetParameter(node, name, value);
    }
    // Hands back the node it was given as soon as the request is made; the return does not mean
    // the event has been sent.
    NodePtr LogEventTree(const NodePtr& node, bool logChildren) {
        AnalyticsController::LogEventTree(node, logChildren);
        return node;
    }
};

}  // namespace tolvanne

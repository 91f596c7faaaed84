#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/analytics/AnalyticsParameter.h"
#include "framework/analytics/AnalyticsStrings.h"

namespace tolvanne {

// One event of the event-tree channel: a type, named text parameters and child events. A parent
// owns its children; a child knows its parent without keeping it alive, so a node a caller keeps
// stays valid when the rest of its tree is gone.
class AnalyticsEventTreeNode : public std::enable_shared_from_this<AnalyticsEventTreeNode> {
public:
    using EventType = AnalyticsStrings::EventType;
    using Parameter = AnalyticsParameter;

    AnalyticsEventTreeNode();
    explicit AnalyticsEventTreeNode(EventType eventType);
    // The name is not kept: the type alone selects the name sent.
    AnalyticsEventTreeNode(std::string_view eventName, EventType eventType);

    // Drawn at construction, 1,000,000,000 to 2,147,483,646.
    const std::int32_t ID;

    // False when the node already is a child of this one; otherwise it becomes the last child.
    bool AddChild(const std::shared_ptr<AnalyticsEventTreeNode>& node);
    void AddParameter(std::string_view name, std::string_view value);
    void AddOrSetParameter(std::string_view name, std::string_view value);
    void AddOrSetParameter(const Parameter* parameter);
    // Removes the first parameter of that name.
    void RemoveParameter(const Parameter& parameter);
    std::vector<Parameter> GetParametersArray() const { return parameters_; }
    std::vector<Parameter>& GetParametersListRef() { return parameters_; }
    const std::vector<std::shared_ptr<AnalyticsEventTreeNode>>& GetChildNodes() const { return childNodes_; }
    EventType GetEventType() const { return eventType_; }
    void SetEventType(EventType type) { eventType_ = type; }
    // None once the parent is gone or for a root.
    std::shared_ptr<AnalyticsEventTreeNode> parentNode() const { return parentNode_.lock(); }
    void Clear();

private:
    std::weak_ptr<AnalyticsEventTreeNode> parentNode_;
    EventType eventType_ = EventType::gameplay_merge;
    std::vector<std::shared_ptr<AnalyticsEventTreeNode>> childNodes_;
    std::vector<Parameter> parameters_;
};

}  // namespace tolvanne

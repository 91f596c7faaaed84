/*
 * Builds event trees whose links run both ways: a parent holds shared pointers to its children,
 * while a child holds a weak pointer back. Children are accepted on conditions that keep the graph
 * free of loops, which the recursive walk here relies on to end. Parameters stay in insertion
 * order.
 */
#include "framework/analytics/AnalyticsEventTreeNode.h"

#include <algorithm>

#include "engine/platform/Random.h"

namespace tolvanne {

namespace {
std::int32_t DrawId() {
    return engine::Random::Range(1000000000, 2147483647);
}

// Whether `target` is `from` or lies below it.
bool Reaches(const AnalyticsEventTreeNode& from, const AnalyticsEventTreeNode* target) {
    if (&from == target) return true;
    for (const auto& child : from.GetChildNodes())
        if (Reaches(*child, target)) return true;
    return false;
}
}  // namespace

AnalyticsEventTreeNode::AnalyticsEventTreeNode() : ID(DrawId()) {}

AnalyticsEventTreeNode::AnalyticsEventTreeNode(EventType eventType) : ID(DrawId()), eventType_(eventType) {}

AnalyticsEventTreeNode::AnalyticsEventTreeNode(std::string_view, EventType eventType)
    : ID(DrawId()), eventType_(eventType) {}

// Takes effect only when every check passes, so a refusal leaves both nodes untouched. With A
// above B, B.AddChild(A) searches down from A, meets B and is refused.
bool AnalyticsEventTreeNode::AddChild(const std::shared_ptr<AnalyticsEventTreeNode>& node) {
    if (!node) return false;
    if (std::find(childNodes_.begin(), childNodes_.end(), node) != childNodes_.end()) return false;
    // A node above this one (or this one) as its child would make the tree a loop that logging
    // never leaves and that is never freed.
    if (Reaches(*node, this)) return false;
    childNodes_.push_back(node);
    // This node must already be owned by a shared_ptr, otherwise weak_from_this gives an empty
    // link.
    node->parentNode_ = weak_from_this();
    return true;
}

void AnalyticsEventTreeNode::AddParameter(std::string_view name, std::string_view value) {
    parameters_.push_back({std::string(name), std::string(value)});
}

// Overwrites the first match in place, keeping its position; AddParameter can leave later
// duplicates, which stay unchanged.
void AnalyticsEventTreeNode::AddOrSetParameter(std::string_view name, std::string_view value) {
    for (auto& p : parameters_)
        if (p.parameterName == name) {
            p.parameterValue = value;
            return;
        }
    AddParameter(name, value);
}

void AnalyticsEventTreeNode::AddOrSetParameter(const Parameter* parameter) {
    if (parameter) AddOrSetParameter(parameter->parameterName, parameter->parameterValue);
}

// Equality compares names alone, so the value passed in plays no part.
void AnalyticsEventTreeNode::RemoveParameter(const Parameter& parameter) {
    const auto it = std::find(parameters_.begin(), parameters_.end(), parameter);
    if (it != parameters_.end()) parameters_.erase(it);
}

// ID is const and survives, so a cleared node keeps its number.
void AnalyticsEventTreeNode::Clear() {
    parentNode_.reset();
    eventType_ = EventType::gameplay_merge;
    childNodes_.clear();
    parameters_.clear();
}

}  // namespace tolvanne

/*
 * Builds trees of analytics events and sends them to a logging provider one frame after they are
 * requested. Callers create a root, attach children and parameters, then log a node; its data is
 * copied at that moment and the universal parameters are added when it is sent. Nodes, universal
 * parameters and the provider live in one shared state, while the component instance is needed
 * only to schedule the delayed send. Callers own the trees through shared pointers; the controller
 * itself keeps weak ones.
 */
#include "framework/analytics/AnalyticsController.h"

#include <deque>
#include <utility>
#include <vector>

#include "engine/diag/Debug.h"
#include "framework/analytics/FirebaseAnalyticsManager.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

engine::Ref<AnalyticsController> AnalyticsController::instance;

namespace {

using Node = AnalyticsEventTreeNode;

// One node as a logging request found it.
struct Captured {
    // Weak, so a waiting request does not keep a dropped tree alive; the copied type and
    // parameters are enough to send the event.
    std::weak_ptr<Node> node;
    AnalyticsController::EventType eventType;
    std::vector<AnalyticsParameter> parameters;
};

struct State {
    std::vector<std::weak_ptr<Node>> trees;
    std::deque<std::unique_ptr<Node>> nodePool;
    std::unique_ptr<AnalyticsLoggingProvider> provider = std::make_unique<FirebaseAnalyticsManager>();
    std::string stringBuilder;
    std::vector<std::pair<std::string, AnalyticsController::TextProvider>> universalParameters;
    int pending = 0;
    std::int64_t constructed = 0;
    State() {
        trees.reserve(AnalyticsController::DEF_TREES_COUNT);
        stringBuilder.reserve(128);
        universalParameters.reserve(8);
    }
};

// Created on first use, so it does not depend on the order in which static objects of different
// source files are initialized.
State& S() {
    static State s;
    return s;
}

// Depth first, each parent before its children: a root A with children B and D, where B has child
// C, is sent as A, B, C, D.
void Capture(const std::shared_ptr<Node>& node, bool withChildren, std::vector<Captured>& out) {
    out.push_back({node, node->GetEventType(), node->GetParametersArray()});
    if (!withChildren) return;
    for (const auto& child : node->GetChildNodes()) Capture(child, true, out);
}

// An existing name keeps its place and only its value changes; a new name goes to the end.
void AddOrSet(std::vector<AnalyticsParameter>& list, const std::string& name, const std::string& value) {
    for (auto& p : list)
        if (p.parameterName == name) {
            p.parameterValue = value;
            return;
        }
    list.push_back({name, value});
}

void Send(std::vector<Captured>& toLog) {
    State& s = S();
    for (Captured& c : toLog) {
        s.stringBuilder.clear();
        s.stringBuilder += "<color=orange>[Analytics]: </color>";
        const auto live = c.node.lock();
        for (const auto& [name, provider] : s.universalParameters) {
            // Asked at send time and once for each event, so the value can differ from when
            // logging was requested. It replaces a parameter of the same name: a captured level of
            // 3 with a universal level of 5 is sent as 5.
            const std::string value = provider ? provider() : std::string();
            AddOrSet(c.parameters, name, value);
            // The node keeps them too, as the callers see it.
            if (live) live->AddOrSetParameter(name, value);
        }
        const std::string eventName(AnalyticsStrings::EventTypeName(c.eventType));
        // An empty value is only reported; the event still goes out with it.
        for (const auto& p : c.parameters)
            if (p.parameterValue.empty())
                engine::Debug::LogError("Parameter " + p.parameterName + " not set");
        s.stringBuilder += "{eventName :: ";
        s.stringBuilder += eventName;
        s.stringBuilder += " }\n";
        for (const auto& p : c.parameters) {
            s.stringBuilder += "{ ";
            s.stringBuilder += p.parameterName;
            s.stringBuilder += " :: ";
            s.stringBuilder += p.parameterValue;
            s.stringBuilder += " }\n";
        }
        engine::Debug::Log(s.stringBuilder);
        s.provider->LogEvent(eventName, c.parameters);
    }
}

}  // namespace

void AnalyticsController::Awake() {
    State& s = S();
    for (int i = 0; i < DEF_NODE_POOL_SIZE; ++i) s.nodePool.push_back(std::make_unique<Node>());
    s.constructed += DEF_NODE_POOL_SIZE;
    instance = this;
}

void AnalyticsController::OnDestroy() {
    // Clears the reference only if it is still this component, so destroying an older controller
    // does not detach a newer one.
    if (instance.get() == this) instance = nullptr;
}

// Takes a pooled node first and builds one when the pool is empty. The returned pointer deletes
// the node when its last owner goes; it does not return to the pool.
AnalyticsController::NodePtr AnalyticsController::TakeNode(EventType eventType,
                                                           std::span<const Parameter> parameters) {
    State& s = S();
    std::unique_ptr<Node> node;
    if (!s.nodePool.empty()) {
        node = std::move(s.nodePool.front());
        s.nodePool.pop_front();
    } else {
        node = std::make_unique<Node>();
        ++s.constructed;
    }
    node->Clear();
    node->SetEventType(eventType);
    for (const auto& p : parameters) node->AddOrSetParameter(&p);
    return NodePtr(std::move(node));
}

AnalyticsController::NodePtr AnalyticsController::CreateNewTree(EventType eventType,
                                                                std::span<const Parameter> parameters) {
    NodePtr node = TakeNode(eventType, parameters);
    auto& trees = S().trees;
    // A full list means the next push would reallocate, so expired entries are dropped only then.
    // This keeps most calls free of a scan and lets the list grow only when live trees need the
    // room.
    if (trees.size() >= static_cast<std::size_t>(DEF_TREES_COUNT) && trees.size() == trees.capacity())
        std::erase_if(trees, [](const std::weak_ptr<Node>& t) { return t.expired(); });
    trees.push_back(node);
    return node;
}

AnalyticsController::NodePtr AnalyticsController::AddChildNode(const NodePtr& parent, EventType eventType,
                                                               std::span<const Parameter> parameters) {
    if (!parent) {
        engine::Debug::LogError("<color=orange>[Analytics]: </color>AddChildNode needs a parent node");
        return nullptr;
    }
    NodePtr node = TakeNode(eventType, parameters);
    parent->AddChild(node);
    return node;
}

// Returns the node it was given, so calls can be chained; a null node passes through unchanged.
AnalyticsController::NodePtr AnalyticsController::AddOrSetParameter(const NodePtr& node,
                                                                    std::string_view name,
                                                                    std::string_view value) {
    if (node) node->AddOrSetParameter(name, value);
    return node;
}

// Without a live controller or a node the request is dropped and not counted. Parameters set on
// the node after this call do not reach the event, because the copy is taken here.
void AnalyticsController::LogEventTree(const NodePtr& node, bool logChildren) {
    AnalyticsController* controller = instance.get();
    if (!controller || !node) return;
    auto toLog = std::make_shared<std::vector<Captured>>();
    Capture(node, logChildren, *toLog);
    ++S().pending;
    // The count goes down whether the request runs or its component goes first.
    auto done = std::shared_ptr<void>(nullptr, [](void*) { --S().pending; });
    // The callback owns the copied events and a share of done. When its last copy is destroyed,
    // done's deleter runs even though the pointer it holds is null, and that lowers the count.
    BehaviourExtensions::InvokeAfterFrameCount(
        controller, [toLog, done] { Send(*toLog); }, 1);
}

// The first registration of a name wins; a later one is ignored, even with a different provider.
void AnalyticsController::RegisterUniversalParameter(const std::string& name, TextProvider provider) {
    auto& list = S().universalParameters;
    for (const auto& entry : list)
        if (entry.first == name) return;
    list.emplace_back(name, std::move(provider));
}

// Goes straight to the current provider as a user property and is not stored here, so a provider
// set later does not receive it.
void AnalyticsController::RegisterUniversalParameterForced(const std::string& name,
                                                           const std::string& value) {
    S().provider->SetUserProperty(name, value);
}

void AnalyticsController::RegisterUserId(const std::string& id) {
    S().provider->SetUserID(id);
}

// The reference is valid until SetProvider or ResetState replaces the object.
AnalyticsLoggingProvider& AnalyticsController::Provider() {
    return *S().provider;
}

void AnalyticsController::SetProvider(std::unique_ptr<AnalyticsLoggingProvider> provider) {
    // Null selects the default manager, so the pointer is never empty and Send can use it
    // unchecked.
    S().provider = provider ? std::move(provider) : std::make_unique<FirebaseAnalyticsManager>();
}

std::size_t AnalyticsController::PoolCount() {
    return S().nodePool.size();
}

// Counts only roots that still have an owner; the list itself may also hold expired entries.
std::size_t AnalyticsController::LiveTreeCount() {
    std::size_t n = 0;
    for (const auto& t : S().trees) n += t.expired() ? 0 : 1;
    return n;
}

int AnalyticsController::PendingRequests() {
    return S().pending;
}

std::int64_t AnalyticsController::NodesConstructed() {
    return S().constructed;
}

std::vector<std::string> AnalyticsController::UniversalParameterNames() {
    std::vector<std::string> out;
    for (const auto& entry : S().universalParameters) out.push_back(entry.first);
    return out;
}

// Leaves the pending count alone, because requests still waiting will each lower it when their
// callbacks go; zeroing it here would drive it negative.
void AnalyticsController::ResetState() {
    State& s = S();
    s.trees.clear();
    s.nodePool.clear();
    s.provider = std::make_unique<FirebaseAnalyticsManager>();
    s.universalParameters.clear();
    s.constructed = 0;
}

}  // namespace tolvanne

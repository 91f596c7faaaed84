#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AnalyticsEventTreeNode.h"
#include "framework/analytics/AnalyticsLoggingProvider.h"
#include "framework/analytics/AnalyticsParameter.h"

namespace tolvanne {

// The event-tree channel: features build trees of nodes and log them; one frame later each node
// goes to the sink with the universal parameters added. Its state is static and lives for the
// run; the component is what the logging waits on.
//
// Each logging request sends the values its nodes held when it was made, so a node logged twice
// in one frame sends each request's own values; the universal parameters are read at sending.
// The controller does not keep trees alive: a tree nobody holds is freed (its pending requests
// still send what they captured), and a node a caller keeps stays valid.
class AnalyticsController : public engine::Component {
public:
    using Parameter = AnalyticsParameter;
    using EventType = AnalyticsStrings::EventType;
    using NodePtr = std::shared_ptr<AnalyticsEventTreeNode>;
    using TextProvider = std::function<std::string()>;

    static constexpr int DEF_TREES_COUNT = 64;
    static constexpr int DEF_NODE_POOL_SIZE = 128;

    static engine::Ref<AnalyticsController> instance;

    static NodePtr CreateNewTree(EventType eventType, std::span<const Parameter> parameters = {});
    static NodePtr CreateNewTree(EventType eventType, std::initializer_list<Parameter> parameters) {
        return CreateNewTree(eventType, std::span<const Parameter>(parameters.begin(), parameters.size()));
    }
    // None, with an error line, without a parent.
    static NodePtr AddChildNode(const NodePtr& parent, EventType eventType,
                                std::span<const Parameter> parameters = {});
    static NodePtr AddChildNode(const NodePtr& parent, EventType eventType,
                                std::initializer_list<Parameter> parameters) {
        return AddChildNode(parent, eventType,
                            std::span<const Parameter>(parameters.begin(), parameters.size()));
    }
    static NodePtr AddOrSetParameter(const NodePtr& node, std::string_view name, std::string_view value);
    // Sends the node (with logChildren its subtree, depth first) one frame later.
    static void LogEventTree(const NodePtr& node, bool logChildren);
    // The first provider of a name stays.
    static void RegisterUniversalParameter(const std::string& name, TextProvider provider);
    static void RegisterUniversalParameterForced(const std::string& name, const std::string& value);
    static void RegisterUserId(const std::string& id);

    // The sink (a FirebaseAnalyticsManager unless replaced).
    static AnalyticsLoggingProvider& Provider();
    static void SetProvider(std::unique_ptr<AnalyticsLoggingProvider> provider);

    // Diagnostics: nodes waiting in the pool, trees still held by someone, requests waiting for
    // their frame, nodes constructed so far (pool fills included).
    static std::size_t PoolCount();
    static std::size_t LiveTreeCount();
    static int PendingRequests();
    static std::int64_t NodesConstructed();
    static std::vector<std::string> UniversalParameterNames();
    // Back to the state of a fresh run (tests).
    static void ResetState();

    void Awake() override;
    void OnDestroy() override;

private:
    static NodePtr TakeNode(EventType eventType, std::span<const Parameter> parameters);
};

}  // namespace tolvanne

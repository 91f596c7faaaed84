// The event-tree channel: node and parameter rules, subtree order, universal parameters, the
// one-frame delay, the pool, the sink, and values captured per request with trees nobody holds
// freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/FirebaseAnalyticsManager.h"

using namespace tolvanne;
using analyticstest::FakePlatform;
using analyticstest::RecordingProvider;
using analyticstest::SentEvent;
using EventType = AnalyticsStrings::EventType;
using NodePtr = AnalyticsController::NodePtr;

namespace {

// Swaps the analytics sink for a recording one and provides a live controller. The recorder's
// lists are held through shared pointers, so they stay readable after the provider itself has been
// handed over.
class AnalyticsTreeTest : public ::testing::Test {
protected:
    AnalyticsTreeTest() {
        engine::Debug::SetEchoToStderr(false);
        // The controller's state is static and would otherwise carry trees, parameters and
        // requests over from the previous test.
        AnalyticsController::ResetState();
        auto provider = std::make_unique<RecordingProvider>();
        // Both lists are taken here because the provider is moved away just below.
        events = provider->events;
        calls = provider->calls;
        AnalyticsController::SetProvider(std::move(provider));
        controller = engine::GameObject::Create("AnalyticsController")->AddComponent<AnalyticsController>();
    }
    // Clearing the service lookup also releases the fake platform that a test's lambda may hold.
    ~AnalyticsTreeTest() override {
        AnalyticsController::ResetState();
        FirebaseAnalyticsManager::SetServiceLookup({});
    }
    // Requests are sent one frame after they are made, so a test has to step at least once before
    // it reads events.
    void Frame(int n = 1) { e.RunFrames(n, 1.0 / 60); }

    // Declared before the engine, so it is already there when the engine starts and still there
    // when it shuts down.
    engine::LogCapture log;
    engine::Engine e;
    AnalyticsController* controller = nullptr;
    std::shared_ptr<std::vector<SentEvent>> events;
    std::shared_ptr<std::vector<std::string>> calls;
};

TEST(AnalyticsNodeTest, ParameterAndChildRules) {
    AnalyticsEventTreeNode node(EventType::task);
    // Traced through, the calls leave a=2, b=x, b=y and c=3, which is the count of 4 below. The
    // null pointer adds nothing.
    node.AddOrSetParameter("a", "1");
    node.AddOrSetParameter("a", "2");  // one parameter, the second value
    node.AddParameter("b", "x");
    node.AddParameter("b", "y");  // appended without looking
    node.AddOrSetParameter(nullptr);
    const AnalyticsParameter c{"c", "3"};
    node.AddOrSetParameter(&c);
    ASSERT_EQ(node.GetParametersListRef().size(), 4u);
    EXPECT_EQ(node.GetParametersListRef()[0].parameterValue, "2");
    node.RemoveParameter({"b", "whatever"});  // by name, the first only
    const auto params = node.GetParametersArray();
    ASSERT_EQ(params.size(), 3u);
    // Removing b took out x at index 1, so y moves up into its place and c follows.
    EXPECT_EQ(params[1].parameterName, "b");
    EXPECT_EQ(params[1].parameterValue, "y");
    // Parameters compare by name alone; the value plays no part in equality.
    EXPECT_TRUE((AnalyticsParameter{"b", "1"} == AnalyticsParameter{"b", "2"}));

    auto root = std::make_shared<AnalyticsEventTreeNode>(EventType::building);
    // The text given here does not survive Clear below, and the type becomes gameplay_merge, the
    // same type that Clear gives to any node.
    auto child = std::make_shared<AnalyticsEventTreeNode>("ignored", EventType::level_up);
    auto grandchild = std::make_shared<AnalyticsEventTreeNode>();
    EXPECT_TRUE(root->AddChild(child));
    EXPECT_FALSE(root->AddChild(child));  // already a child: nothing changes
    EXPECT_EQ(root->GetChildNodes().size(), 1u);
    EXPECT_EQ(child->parentNode(), root);
    // Builds a chain of three, so the check for a loop has to climb past the direct parent to find
    // root.
    EXPECT_TRUE(child->AddChild(grandchild));
    // A node above (or the node itself) would make the tree a loop.
    EXPECT_FALSE(grandchild->AddChild(root));
    EXPECT_FALSE(root->AddChild(root));
    EXPECT_TRUE(grandchild->GetChildNodes().empty());

    // Clearing works in both directions: the node loses its parent as well as its type, children
    // and parameters.
    child->Clear();
    EXPECT_EQ(child->parentNode(), nullptr);
    EXPECT_EQ(child->GetEventType(), EventType::gameplay_merge);
    EXPECT_TRUE(child->GetChildNodes().empty());
    EXPECT_TRUE(child->GetParametersListRef().empty());
}

TEST(AnalyticsNodeTest, IdsAreDrawnInTheirRange) {
    // The ids are random, so the range is sampled 500 times. The upper bound is one below the
    // largest 32-bit signed integer.
    for (int i = 0; i < 500; ++i) {
        const AnalyticsEventTreeNode node;
        EXPECT_GE(node.ID, 1'000'000'000);
        EXPECT_LE(node.ID, 2'147'483'646);
    }
}

TEST(AnalyticsNodeTest, EventNamesFollowTheTable) {
    // Sent names cannot be derived from the enumerators: tutorial_step_event goes out as tutorial,
    // and energy_refill as energy_refil. Changing an entry changes the name under which the event
    // is reported.
    const std::pair<EventType, const char*> cases[] = {
        {EventType::gameplay_merge, "gameplay_merge"},        {EventType::tutorial_step_event, "tutorial"},
        {EventType::energy_refill, "energy_refil"},           {EventType::economy_item, "economy_hub"},
        {EventType::leader_board_score, "leaderboard_score"}, {EventType::piggy_bank_buy, "piggy_bank_buy"},
    };
    for (const auto& [type, name] : cases) EXPECT_EQ(AnalyticsStrings::EventTypeName(type), name);
    // A value outside the table gives an empty name.
    EXPECT_EQ(AnalyticsStrings::EventTypeName(static_cast<EventType>(31)), "");
    // The id names follow their own mapping: economy_item keeps its name with a suffix, while task
    // becomes core_action_id.
    EXPECT_EQ(AnalyticsStrings::EventIDName(EventType::economy_item), "economy_item_id");
    EXPECT_EQ(AnalyticsStrings::EventIDName(EventType::task), "core_action_id");
    EXPECT_EQ(AnalyticsStrings::DimensionName(AnalyticsStrings::Dimensions::piggy_bank_buy),
              "piggy_bank_buy");
    EXPECT_EQ(AnalyticsStrings::DimensionName(AnalyticsStrings::Dimensions::step_id), "step_id");
}

TEST_F(AnalyticsTreeTest, ARootAloneOrItsSubtreeDepthFirstOneFrameLater) {
    auto root = AnalyticsController::CreateNewTree(EventType::task, {{"order_id", "7"}});
    auto first = AnalyticsController::AddChildNode(root, EventType::gameplay_merge, {{"item_id", "a"}});
    AnalyticsController::AddChildNode(first, EventType::gameplay_spawn, {{"item_id", "a1"}});
    AnalyticsController::AddChildNode(root, EventType::building, {{"item_id", "b"}});

    // With false, only the root is sent, although it has three nodes below it.
    AnalyticsController::LogEventTree(root, false);
    EXPECT_TRUE(events->empty());  // not in the calling frame
    Frame();
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].name, "task");

    events->clear();
    AnalyticsController::LogEventTree(root, true);
    Frame();
    // Depth first means that gameplay_spawn, the child of gameplay_merge, comes before building;
    // going level by level would swap those two. The root has order_id but no item_id, hence the
    // missing marker.
    std::vector<std::string> order;
    for (const auto& ev : *events) order.push_back(ev.name + ":" + ev.Value("item_id"));
    EXPECT_EQ(order, (std::vector<std::string>{"task:<missing>", "gameplay_merge:a", "gameplay_spawn:a1",
                                               "building:b"}));
    EXPECT_EQ(AnalyticsController::PendingRequests(), 0);
}

TEST_F(AnalyticsTreeTest, UniversalParametersAreReadAtSendingAndWinOverTheCallers) {
    std::string level = "3";
    // The getter holds a reference to level, so it gives whatever level contains when it is
    // called.
    AnalyticsController::RegisterUniversalParameter("player_level", [&level] { return level; });
    AnalyticsController::RegisterUniversalParameter("id", [] { return std::string("P1"); });
    // A second registration under the same name is ignored, so this getter is not used.
    AnalyticsController::RegisterUniversalParameter("player_level",
                                                    [] { return std::string("first stays"); });

    auto root =
        AnalyticsController::CreateNewTree(EventType::level_up, {{"id", "caller"}, {"level_id", "9"}});
    AnalyticsController::LogEventTree(root, false);
    level = "4";  // changed before the frame: the sent value is the one of the moment of sending
    Frame();
    ASSERT_EQ(events->size(), 1u);
    const SentEvent& ev = (*events)[0];
    // The caller's id is overwritten in place and keeps its first position, while player_level is
    // added at the end.
    EXPECT_EQ(ev.Names(), (std::vector<std::string>{"id", "level_id", "player_level"}));
    EXPECT_EQ(ev.Value("id"), "P1");
    EXPECT_EQ(ev.Value("player_level"), "4");
    // The node holds them too.
    EXPECT_EQ(root->GetParametersListRef().size(), 3u);
}

TEST_F(AnalyticsTreeTest, AnEmptyValueIsReportedAndTheEventStillSent) {
    // One empty and one filled value side by side, so the message can be shown to name task_id
    // alone.
    auto root = AnalyticsController::CreateNewTree(EventType::task, {{"task_id", ""}, {"status", "ok"}});
    AnalyticsController::LogEventTree(root, false);
    Frame();
    EXPECT_EQ(events->size(), 1u);
    EXPECT_TRUE(log.contains("Parameter task_id not set"));
    EXPECT_FALSE(log.contains("Parameter status not set"));
    EXPECT_TRUE(log.contains("{ status :: ok }"));
}

TEST_F(AnalyticsTreeTest, EachRequestSendsTheValuesItsNodesHeldWhenItWasMade) {
    auto root = AnalyticsController::CreateNewTree(EventType::gameplay_merge, {{"item_id", ""}});
    auto child = AnalyticsController::AddChildNode(root, EventType::gameplay_spawn, {{"item_id", ""}});
    AnalyticsController::AddOrSetParameter(root, "item_id", "first");
    AnalyticsController::AddOrSetParameter(child, "item_id", "first-child");
    AnalyticsController::LogEventTree(root, true);
    // Changed after the first request but before any frame has run. If values were read at sending
    // time, both requests would report the second ones.
    AnalyticsController::AddOrSetParameter(root, "item_id", "second");
    AnalyticsController::AddOrSetParameter(child, "item_id", "second-child");
    AnalyticsController::LogEventTree(root, true);
    Frame();
    std::vector<std::string> sent;
    for (const auto& ev : *events) sent.push_back(ev.Value("item_id"));
    // Requests go out in the order they were made, each with its root before its child.
    EXPECT_EQ(sent, (std::vector<std::string>{"first", "first-child", "second", "second-child"}));
}

TEST_F(AnalyticsTreeTest, ATreeNobodyHoldsIsFreedAndAKeptNodeStaysValid) {
    std::weak_ptr<AnalyticsEventTreeNode> watched;
    {
        // The tree can only go at the end of this block if the child does not own its parent and
        // the waiting request holds copies of the values, not the nodes.
        auto once = AnalyticsController::CreateNewTree(EventType::bundle_buy, {{"iap_id", "gems"}});
        AnalyticsController::AddChildNode(once, EventType::economy_item, {{"quantity", "5"}});
        watched = once;
        AnalyticsController::LogEventTree(once, true);
    }
    // Nobody holds it: gone at once; its request still sends what it captured.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(AnalyticsController::LiveTreeCount(), 0u);
    Frame();
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[1].Value("quantity"), "5");

    NodePtr kept;
    {
        auto root = AnalyticsController::CreateNewTree(EventType::building);
        // Only the child is held beyond the block, while the root has no other owner.
        kept = AnalyticsController::AddChildNode(root, EventType::level_up, {{"level_id", "1"}});
        EXPECT_EQ(AnalyticsController::LiveTreeCount(), 1u);
    }
    // The root is gone, so the link upwards reads as null and does not dangle. The child can still
    // be changed and logged as the top of its own tree.
    EXPECT_EQ(kept->parentNode(), nullptr);
    AnalyticsController::AddOrSetParameter(kept, "level_id", "2");
    AnalyticsController::LogEventTree(kept, true);
    Frame();
    EXPECT_EQ(events->back().Value("level_id"), "2");

    // Many per-occurrence trees do not pile up.
    for (int i = 0; i < 1000; ++i)
        AnalyticsController::LogEventTree(AnalyticsController::CreateNewTree(EventType::task), false);
    EXPECT_EQ(AnalyticsController::LiveTreeCount(), 0u);
    Frame();
    // Two events from the first tree, one from the kept node and 1000 from the loop.
    EXPECT_EQ(events->size(), 1003u);
}

TEST_F(AnalyticsTreeTest, EachControllerFillsThePoolWith128AndTheNextNodeIsNew) {
    EXPECT_EQ(AnalyticsController::PoolCount(), 128u);
    EXPECT_EQ(AnalyticsController::NodesConstructed(), 128);
    // Holding each node keeps it from becoming free for reuse while the pool is drained.
    std::vector<NodePtr> held;
    for (int i = 0; i < 128; ++i) held.push_back(AnalyticsController::CreateNewTree(EventType::task));
    // The first 128 nodes come out of the pool, so nothing new is constructed until it is empty.
    EXPECT_EQ(AnalyticsController::NodesConstructed(), 128);
    held.push_back(AnalyticsController::CreateNewTree(EventType::task));  // the 129th
    EXPECT_EQ(AnalyticsController::NodesConstructed(), 129);
    engine::GameObject::Create("Second")->AddComponent<AnalyticsController>();
    EXPECT_EQ(AnalyticsController::PoolCount(), 128u);
    // The second controller fills the empty pool again: 129 nodes so far plus 128 make 257.
    EXPECT_EQ(AnalyticsController::NodesConstructed(), 257);
}

TEST_F(AnalyticsTreeTest, NothingIsLoggedWithoutAControllerOrWhenItGoesFirst) {
    auto root = AnalyticsController::CreateNewTree(EventType::task);
    AnalyticsController::LogEventTree(root, false);
    // The request above is still waiting when its controller goes. It must be dropped and the
    // pending count return to 0, not stay open for good.
    engine::Object::DestroyImmediate(controller->gameObject());
    Frame(3);
    EXPECT_TRUE(events->empty());
    EXPECT_EQ(AnalyticsController::PendingRequests(), 0);
    AnalyticsController::LogEventTree(root, false);
    Frame(2);
    EXPECT_TRUE(events->empty());
    AnalyticsController::LogEventTree(nullptr, true);  // no node: nothing
    // Null passes through as null, so calls can be chained without a check at each step.
    EXPECT_EQ(AnalyticsController::AddChildNode(nullptr, EventType::task), nullptr);
    EXPECT_EQ(AnalyticsController::AddOrSetParameter(nullptr, "a", "b"), nullptr);
}

TEST_F(AnalyticsTreeTest, UserIdAndForcedParametersGoStraightToTheSink) {
    AnalyticsController::RegisterUserId("P9");
    AnalyticsController::RegisterUniversalParameterForced("tier", "gold");
    // No frame is run here: unlike event trees, these two calls reach the sink immediately and in
    // call order.
    EXPECT_EQ(*calls, (std::vector<std::string>{"user P9", "property tier=gold"}));
}

TEST_F(AnalyticsTreeTest, TheProxyForwardsWithPairs) {
    auto* proxy = engine::GameObject::Create("Proxy")->AddComponent<AnalyticsProxy>();
    auto root = proxy->CreateNewTree(EventType::shop_soft_offer, {{"reward", "r"}});
    auto child = proxy->AddChildNode(root, EventType::economy_item, {{"quantity", "1"}});
    // The proxy hands back the very node it was given, so the result can be used in the next call.
    EXPECT_EQ(proxy->AddOrSetParameter(child, "quantity", "2"), child);
    EXPECT_EQ(proxy->LogEventTree(root, true), root);
    Frame();
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0].Value("reward"), "r");
    EXPECT_EQ((*events)[1].Value("quantity"), "2");
}

TEST_F(AnalyticsTreeTest, TheFirebaseSinkHandsAMapToThePlatformOrDropsWithoutIt) {
    // Null does not mean no sink; it brings back the Firebase one.
    AnalyticsController::SetProvider(nullptr);  // back to the sink in use
    auto root = AnalyticsController::CreateNewTree(EventType::task, {{"a", "1"}});
    // AddParameter does not look for an existing name, so the node now holds both a=1 and a=2, and
    // the sink has to settle on one of them.
    root->AddParameter("a", "2");  // one value a name in the map: the last
    AnalyticsController::LogEventTree(root, false);
    Frame();  // no service yet: dropped, without a message
    EXPECT_EQ(log.count(engine::LogType::Error), 0u);

    auto platform = std::make_shared<FakePlatform>();
    // The lookup is set only after the first event was dropped, and it is the sink that has to
    // find the service from here on.
    FirebaseAnalyticsManager::SetServiceLookup([platform] { return platform; });
    AnalyticsController::LogEventTree(root, false);
    Frame();
    AnalyticsController::RegisterUserId("P2");
    AnalyticsController::RegisterUniversalParameterForced("k", "v");
    // Two requests were made but only one event arrives: what was dropped earlier is not sent
    // later.
    ASSERT_EQ(platform->events.size(), 1u);
    EXPECT_EQ(platform->events[0].first, "task");
    EXPECT_EQ(platform->events[0].second, (std::map<std::string, std::string>{{"a", "2"}}));
    EXPECT_EQ(platform->calls, (std::vector<std::string>{"user P2", "property k=v"}));
}

}  // namespace

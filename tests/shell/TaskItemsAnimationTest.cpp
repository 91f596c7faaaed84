#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "shell/orders/FakeTaskItemData.h"
#include "shell/orders/FakeTaskItemView.h"
#include "shell/orders/TaskItemsAnimationController.h"

namespace {

using tolvanne::AnimationTarget;
using tolvanne::FakeTaskItemData;
using tolvanne::FakeTaskItemView;
using tolvanne::TaskItemsAnimationController;

// Frames are 1/64 s, so the flight's figures in 64ths are exact: a gap of 8 frames between
// starts and a flight of 16.
class TaskItemsAnimationTest : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 64;
    static constexpr float kGap = 8 * kDt;
    static constexpr float kFlight = 16 * kDt;

    TaskItemsAnimationTest() {
        tolvanne::AnimationController::runningAnimations().clear();
        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        auto* proxy = services->AddComponent<tolvanne::AnimationProxy>();
        auto* go = engine::GameObject::Create("TaskItemsAnimation");
        go->AddComponent<engine::RectTransform>();
        controller = go->AddComponent<TaskItemsAnimationController>();
        controller->animationProxy = proxy;
        controller->poolParent = go->transform();
        controller->delayBetweenAnimations = kGap;
        controller->fakeItemTemplate = {"FakeItem", [](engine::GameObject& root) {
                                            root.AddComponent<engine::RectTransform>();
                                            auto* image = root.AddComponent<engine::Image>();
                                            root.AddComponent<FakeTaskItemView>()->itemImage = image;
                                        }};
        controller->itemFlyToTargetAnimation = Flight(0);
        e.EndLifecycleBatch();
    }
    ~TaskItemsAnimationTest() override { tolvanne::AnimationController::runningAnimations().clear(); }

    // A swell, a shrink and the move, as the game's content has them; startDelay before all three.
    static tolvanne::AnimationData Flight(float startDelay) {
        tolvanne::AnimationUnit swell;
        swell.animationTarget = AnimationTarget::LocalScale;
        swell.duration = 4 * kDt;
        swell.fromVector3 = engine::Vector3::one();
        swell.toVector3 = {1.2f, 1.2f, 1.2f};
        tolvanne::AnimationUnit shrink = swell;
        shrink.delay = 4 * kDt;
        shrink.duration = 12 * kDt;
        shrink.fromVector3 = swell.toVector3;
        shrink.toVector3 = {0.5f, 0.5f, 0.5f};
        tolvanne::AnimationUnit move;
        move.animationTarget = AnimationTarget::PositionTransform;
        move.duration = kFlight;
        tolvanne::AnimationStage stage;
        stage.units = {swell, shrink, move};
        tolvanne::AnimationData data;
        data.startDelay = startDelay;
        data.stages = {stage};
        return data;
    }

    // A place on the screen for a flight to start or end.
    engine::Transform* Place(const std::string& name, engine::Vector3 at) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->transform()->setPosition(at);
        return go->transform();
    }

    FakeTaskItemData Entry(int i) {
        const float x = 100.f * static_cast<float>(i + 1);
        return {engine::Sprites::Get("item_" + std::to_string(i)),
                Place("Cell" + std::to_string(i), {x, 300, 0}),
                Place("Slot" + std::to_string(i), {x, 1700, 0})};
    }

    // Starts a collect whose callbacks note the time of each end.
    void Collect(std::vector<FakeTaskItemData> entries, std::vector<double>* itemEnds,
                 std::vector<double>* fullEnds) {
        controller->AnimateItems(
            entries, [this, itemEnds] { itemEnds->push_back(engine::Time::timeAsDouble() - start); },
            [this, fullEnds, itemEnds] {
                fullEnds->push_back(engine::Time::timeAsDouble() - start);
                itemEndsAtFullEnd = itemEnds->size();
            });
    }

    void Frames(int n) { e.RunFrames(n, kDt); }

    engine::Engine e;
    TaskItemsAnimationController* controller = nullptr;
    double start = 0;
    std::size_t itemEndsAtFullEnd = 0;
};

TEST_F(TaskItemsAnimationTest, FlightsStartADelayApartAndTheFullEndFollowsTheLast) {
    std::vector<double> itemEnds, fullEnds;
    start = engine::Time::timeAsDouble();
    Collect({Entry(0), Entry(1), Entry(2)}, &itemEnds, &fullEnds);
    ASSERT_EQ(controller->fakeTaskItems().size(), 3u);
    // Each fake item waits at its board cell with the entry's picture.
    for (int i = 0; i < 3; ++i) {
        FakeTaskItemView* view = controller->fakeTaskItems()[static_cast<std::size_t>(i)].get();
        EXPECT_TRUE(view->gameObject()->activeSelf());
        EXPECT_FALSE(view->IsAvailable());
        EXPECT_EQ(view->itemImage->sprite(), engine::Sprites::Get("item_" + std::to_string(i)));
        EXPECT_FLOAT_EQ(view->transform()->position().x, 100.f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(view->transform()->position().y, 300);
    }
    Frames(80);
    // Flights of equal length end as they started: at 0, d and 2d, each after the flight time.
    ASSERT_EQ(itemEnds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(itemEnds[i], kFlight + static_cast<double>(i) * kGap, 1.5 * kDt) << "flight " << i;
    ASSERT_EQ(fullEnds.size(), 1u);
    EXPECT_EQ(itemEndsAtFullEnd, 3u);
    EXPECT_DOUBLE_EQ(fullEnds[0], itemEnds[2]);
    for (const auto& view : controller->fakeTaskItems()) {
        EXPECT_TRUE(view->IsAvailable());
        EXPECT_FALSE(view->gameObject()->activeSelf());
    }
    EXPECT_EQ(controller->flightsInAir(), 0u);
}

TEST_F(TaskItemsAnimationTest, EachFlightMovesItsOwnItemFromItsCellToItsSlot) {
    std::vector<double> itemEnds, fullEnds;
    std::vector<engine::Vector3> landed;
    controller->AnimateItems(
        {Entry(0), Entry(1)},
        [&] {
            // The flight that ended is the first still shown, in list order.
            for (const auto& view : controller->fakeTaskItems())
                if (view->gameObject()->activeSelf()) {
                    landed.push_back(view->transform()->position());
                    break;
                }
        },
        [&] { fullEnds.push_back(engine::Time::timeAsDouble()); });
    Frames(8);  // the first is halfway, the second at its cell
    const engine::Vector3 first = controller->fakeTaskItems()[0]->transform()->position();
    EXPECT_GT(first.y, 300);
    EXPECT_LT(first.y, 1700);
    EXPECT_FLOAT_EQ(controller->fakeTaskItems()[1]->transform()->position().y, 300);
    Frames(40);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_FLOAT_EQ(landed[0].x, 100);
    EXPECT_FLOAT_EQ(landed[0].y, 1700);
    EXPECT_FLOAT_EQ(landed[1].x, 200);
    EXPECT_FLOAT_EQ(landed[1].y, 1700);
    EXPECT_EQ(fullEnds.size(), 1u);
}

// A start delay longer than the gap: the second flight is set up while the first has not begun
// to move. Each must still move its own item to its own slot.
TEST_F(TaskItemsAnimationTest, OverlappingFlightsEachMoveTheirOwnItemWhenTheStartDelayIsLongerThanTheGap) {
    controller->itemFlyToTargetAnimation = Flight(3 * kGap);
    std::vector<engine::Vector3> atFirstEnd;
    int ended = 0;
    controller->AnimateItems(
        {Entry(0), Entry(1), Entry(2)},
        [&] {
            if (ended++ == 0)
                for (const auto& view : controller->fakeTaskItems())
                    atFirstEnd.push_back(view->transform()->position());
        },
        [] {});
    Frames(120);
    EXPECT_EQ(ended, 3);
    ASSERT_EQ(atFirstEnd.size(), 3u);
    // The first item has landed in its own slot; the others are on their own ways, not at the first slot.
    EXPECT_FLOAT_EQ(atFirstEnd[0].x, 100);
    EXPECT_FLOAT_EQ(atFirstEnd[0].y, 1700);
    EXPECT_FLOAT_EQ(atFirstEnd[1].x, 200);
    EXPECT_FLOAT_EQ(atFirstEnd[2].x, 300);
    for (int i = 0; i < 3; ++i) {
        const engine::Vector3 at =
            controller->fakeTaskItems()[static_cast<std::size_t>(i)]->transform()->position();
        EXPECT_FLOAT_EQ(at.x, 100.f * static_cast<float>(i + 1)) << "item " << i;
        EXPECT_FLOAT_EQ(at.y, 1700) << "item " << i;
    }
    // The editor data stays as it was: no targets, no end listeners.
    const auto& units = controller->itemFlyToTargetAnimation.stages.front().units;
    for (const auto& unit : units) EXPECT_FALSE(unit.transformTarget);
    EXPECT_FALSE(units[2].fromTransform);
    EXPECT_TRUE(controller->itemFlyToTargetAnimation.onAnimationEnded.empty());
}

TEST_F(TaskItemsAnimationTest, TwoCollectsInQuickSuccessionUseDifferentFakeItems) {
    std::vector<double> firstEnds, firstFull, secondEnds, secondFull;
    Collect({Entry(0), Entry(1), Entry(2)}, &firstEnds, &firstFull);
    Frames(4);
    Collect({Entry(3), Entry(4)}, &secondEnds, &secondFull);
    const auto& items = controller->fakeTaskItems();
    ASSERT_EQ(items.size(), 5u);
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j) EXPECT_NE(items[i].get(), items[j].get());
    // The second collect's items wait at their own cells.
    EXPECT_FLOAT_EQ(items[3]->transform()->position().x, 400);
    EXPECT_FLOAT_EQ(items[4]->transform()->position().x, 500);
    Frames(80);
    EXPECT_EQ(firstEnds.size(), 3u);
    EXPECT_EQ(firstFull.size(), 1u);
    EXPECT_EQ(secondEnds.size(), 2u);
    EXPECT_EQ(secondFull.size(), 1u);
    // Later collects reuse the idle ones: the pool grows only to the most items in the air.
    std::vector<double> thirdEnds, thirdFull;
    Collect({Entry(5), Entry(6), Entry(7), Entry(8)}, &thirdEnds, &thirdFull);
    EXPECT_EQ(controller->fakeTaskItems().size(), 5u);
    Frames(80);
    EXPECT_EQ(thirdEnds.size(), 4u);
    EXPECT_EQ(thirdFull.size(), 1u);
}

TEST_F(TaskItemsAnimationTest, AnEmptyListStartsNothing) {
    int calls = 0;
    controller->AnimateItems(
        {}, [&] { ++calls; }, [&] { ++calls; });
    Frames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(controller->fakeTaskItems().empty());
    EXPECT_TRUE(tolvanne::AnimationController::runningAnimations().empty());
}

// A flight without its board cell or slot (a view destroyed meanwhile) still ends, so the card's
// collect finishes.
TEST_F(TaskItemsAnimationTest, AFlightWithoutItsPlacesEndsAtOnce) {
    FakeTaskItemData gone = Entry(0);
    engine::Object::Destroy(gone.fakeItemObjectTargetPosition->gameObject());
    Frames(1);
    std::vector<double> itemEnds, fullEnds;
    Collect({gone, Entry(1)}, &itemEnds, &fullEnds);
    EXPECT_EQ(itemEnds.size(), 1u);
    Frames(60);
    EXPECT_EQ(itemEnds.size(), 2u);
    EXPECT_EQ(fullEnds.size(), 1u);
}

}  // namespace

/*
 * Checks that the sweep plays while its object is active, stops in place when disabled and starts
 * over when enabled again.
 */
#include <gtest/gtest.h>

#include "board/view/ItemViewFixture.h"
#include "board/view/LightSweepGFX.h"

using namespace tolvanne;

namespace {

class LightSweepGFXTest : public boardviewtest::ItemViewTest {};

TEST_F(LightSweepGFXTest, EnablingRestartsTheSweepFromItsStart) {
    auto* button = boardviewtest::UiNode(nullptr, "Button");
    auto* shine = boardviewtest::UiNode(button, "Shine");
    // The batch lets the proxy and the record be assigned before the component is enabled.
    e.BeginLifecycleBatch();
    auto* sweep = button->AddComponent<LightSweepGFX>();
    sweep->animationProxy = animations;
    sweep->animationData = boardviewtest::Record(shine->transform(), 1, 1, AnimationTarget::LocalPosition);
    sweep->animationData.stages[0].units[0].fromVector3 = {-100, 0, 0};
    sweep->animationData.stages[0].units[0].toVector3 = {100, 0, 0};
    e.EndLifecycleBatch();
    const auto x = [&] { return shine->transform()->localPosition().x; };

    Seconds(0.5);
    // Halfway from -100 to 100. The tolerance of 5 covers one frame's step of 200 / 64, about 3.1.
    EXPECT_NEAR(x(), 0, 5);
    button->SetActive(false);
    EXPECT_FALSE(sweep->Running());
    Seconds(0.25);
    EXPECT_NEAR(x(), 0, 5);  // stopped where it was

    button->SetActive(true);
    EXPECT_NEAR(x(), -100, 5);  // back to the start values at once
    Seconds(0.25);
    // A quarter of the way: -100 + 200 * 0.25.
    EXPECT_NEAR(x(), -50, 5);
    Seconds(1);
    EXPECT_FLOAT_EQ(x(), 100);
}

}  // namespace

// Two event systems in the scenes (the game's and the publisher core's): a press still reaches
// its target once, handled by the current one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/UiTestSupport.h"
#include "engine/ui/Button.h"

using namespace engine;

TEST(UiPointer, ASecondEventSystemDoesNotDeliverPressesTwice) {
    uitest::UiWorld ui;
    auto* second = GameObject::Create("Event System")->AddComponent<EventSystem>();
    auto* image = uitest::MakeImage("button", ui.root(), {200, 200});
    auto* button = image->gameObject()->AddComponent<Button>();
    button->setTargetGraphic(image);
    int clicks = 0;
    button->onClick.Add([&clicks] { ++clicks; });
    ui.Down({540, 960});
    ui.Up({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current(), second);
    // The current one gone, the other takes the pointer again once enabled anew.
    Object::Destroy(second->gameObject());
    ui.Frame();
    ui.events->setEnabled(false);
    ui.events->setEnabled(true);
    ui.Down({540, 960});
    ui.Up({540, 960});
    EXPECT_EQ(clicks, 2);
}

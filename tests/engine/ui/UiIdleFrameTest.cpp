// What idle frames skip (the pointer search while the pointer rests, lookups and snapshots that
// did not change) must not leave stale or dangling state behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UiTestSupport.h"
#include "engine/ui/EventHandlers.h"

using namespace engine;
using namespace uitest;

namespace {
class Hover : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    void OnPointerEnter(PointerEventData&) override { ++enters; }
    void OnPointerExit(PointerEventData&) override { ++exits; }
    std::string typeName() const override { return "Hover"; }
    int enters = 0, exits = 0;
};
}  // namespace

TEST(UiIdleFrame, ARestingPointerKeepsItsTargetAndDropsOneThatIsDestroyed) {
    UiWorld w;
    auto* a = MakeImage("a", w.root(), {200, 200}, {0, 0});
    auto* hover = a->gameObject()->AddComponent<Hover>();
    w.Down({540, 960});
    w.Up({540, 960});
    EXPECT_EQ(hover->enters, 1);
    for (int i = 0; i < 5; ++i) w.Frame();
    EXPECT_EQ(hover->enters, 1);
    EXPECT_EQ(hover->exits, 0);
    EXPECT_EQ(w.events->pointer().pointerEnter.get(), a->gameObject());

    // The element goes away under the still pointer: nothing points at it afterwards.
    Object::Destroy(a->gameObject());
    w.Frame();
    w.Frame();
    EXPECT_EQ(w.events->pointer().pointerEnter.get(), nullptr);
    EXPECT_FALSE(w.events->pointer().pointerCurrentRaycast.isValid());

    // A new element there is found as soon as the pointer moves or presses.
    auto* b = MakeImage("b", w.root(), {200, 200}, {0, 0});
    auto* hoverB = b->gameObject()->AddComponent<Hover>();
    w.Down({541, 960});
    EXPECT_EQ(hoverB->enters, 1);
    EXPECT_EQ(w.events->pointer().pointerCurrentRaycast.gameObject, b->gameObject());
    w.Up({541, 960});
}

TEST(UiIdleFrame, AScalerFindsItsCanvasAgainAfterItWasReplaced) {
    UiWorld w(540, 960);
    w.scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    w.scaler->setReferenceResolution({1080, 1920});
    w.Frame();
    EXPECT_FLOAT_EQ(w.canvas->scaleFactor(), 0.5f);

    GameObject* go = w.canvas->gameObject();
    Object::Destroy(w.canvas);
    w.Frame();
    auto* fresh = go->AddComponent<Canvas>();
    Screen::SetSize(2160, 3840);
    w.Frame();
    EXPECT_FLOAT_EQ(fresh->scaleFactor(), 2.f);
}

TEST(UiIdleFrame, FrameHooksAddedOrRemovedByHooksTakeEffectAtTheNextRun) {
    Engine e;
    std::vector<std::string> trace;
    int second = 0;
    int first = 0;
    first = e.AddFrameHook(FramePhase::Layout, [&] {
        trace.push_back("first");
        e.RemoveFrameHook(first);
        second = e.AddFrameHook(FramePhase::Layout, [&] { trace.push_back("second"); });
    });
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    e.RunFrame(1.0 / 60);
    e.RemoveFrameHook(second);
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

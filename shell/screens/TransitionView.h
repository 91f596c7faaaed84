#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace tolvanne {

// The cover of a board/meta switch: a dark frame around a centred window whose size animates.
// Closed, the window is (0, 0) and the frame covers the whole screen; open, it is maxSize.
class TransitionView : public engine::Component {
public:
    // Editor fields.
    engine::Ref<engine::RectTransform> mainRectTransform;
    engine::Vector2 maxSize{0, 0};
    // Time fraction to size fraction; none means linear.
    std::shared_ptr<const engine::AnimationCurve> animationCurve;

    engine::Event<> onTransitionShown;   // the cover has closed
    engine::Event<> onTransitionHidden;  // the cover has opened
    bool transitionInProgress = false;

    // Closes (shows) or opens (hides) the cover over that time; a running animation stops first.
    void ShowTransition(float animationTimeInSeconds);
    void HideTransition(float animationTimeInSeconds);

    engine::Vector2 CurrentSize() const;
    // The direction of the running or last animation.
    bool Closing() const { return closing_; }
    std::string typeName() const override { return "TransitionView"; }

private:
    void Start(bool closing, float seconds);
    engine::Routine Animate(bool closing, float seconds, std::uint64_t generation);
    void SetSize(float fraction);

    engine::RoutineHandle animation_;
    std::uint64_t generation_ = 0;
    bool closing_ = false;
};

}  // namespace tolvanne

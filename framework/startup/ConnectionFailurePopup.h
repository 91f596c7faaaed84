#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

// Full-screen overlay telling the player that the connection failed. Its own object is the
// overlay; it has no buttons and goes away when a caller hides it after a success.
class ConnectionFailurePopup : public engine::Component {
public:
    static engine::Ref<ConnectionFailurePopup> instance;
    static bool visible;

    // Editor fields: the spinner's repeating animation and who plays it.
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData spinningLoadingAnimationData;
    // The message under the spinner and its term; it follows the language.
    engine::Ref<engine::Text> messageText;
    std::string messageTerm;

    // Both do nothing when no popup is in the scene.
    static void Show();
    static void Hide();

    void Awake() override;
    void OnDestroy() override;

    // The running spinner, if any (dumps and tests).
    const AnimationRoutinePtr& spinner() const { return spinner_; }

private:
    void StopSpinner();
    void OnLanguageChanged(std::string language);
    AnimationRoutinePtr spinner_;
};

}  // namespace tolvanne

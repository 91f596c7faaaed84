/*
 * Keeps the loading canvas and its body separately switchable, through static calls that reach the
 * current instance, and carries the label and lookup used for the tip.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationProxy.h"

namespace tolvanne {

// The loading canvas with a random loading tip, drawn anew on every language change.
class LoadingSceneCanvasController : public engine::Component {
public:
    // Passed to the random draw as its upper bound, with 0 as the lower.
    static constexpr int kTipCount = 30;
    // A fmt pattern: {0} takes the drawn number.
    static constexpr const char* kTipTerm = "loading tips/LOADING_TIP_{0}";

    // Editor fields.
    engine::Ref<engine::GameObject> loadingSceneMainCanvas;
    engine::Ref<engine::GameObject> loadingSceneBody;
    engine::Ref<engine::Text> tipText;
    engine::Ref<LocalizationProxy> localizationProxy;

    // Receives the looked-up translation before it goes to the label.
    std::string tip;

    static engine::Ref<LoadingSceneCanvasController> instance;

    static void SetLoadingSceneBodyActive(bool active);
    static void SetLoadingSceneCanvasActive(bool active);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnLanguageChanged(std::string language);
};

}  // namespace tolvanne

/*
 * Holds the loading canvas that other code switches through static calls, and fills its tip label.
 * Start registers for language changes and OnDestroy unregisters; each notification draws a tip
 * number, looks up its term and puts the result in the label. The static switches do nothing when
 * there is no instance or the object is unset.
 */
#include "shell/LoadingSceneCanvasController.h"

#include <fmt/format.h>

#include "engine/platform/Random.h"

namespace tolvanne {

engine::Ref<LoadingSceneCanvasController> LoadingSceneCanvasController::instance;

void LoadingSceneCanvasController::Awake() {
    if (LoadingSceneCanvasController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
}

void LoadingSceneCanvasController::Start() {
    LocalizationController::AddOnLanguageChangedListener(this,
                                                         &LoadingSceneCanvasController::OnLanguageChanged);
}

// Takes back the registration from Start, naming the same object and method, so that no language
// change is delivered to a destroyed component.
void LoadingSceneCanvasController::OnDestroy() {
    LocalizationController::RemoveOnLanguageChangedListener(this,
                                                            &LoadingSceneCanvasController::OnLanguageChanged);
}

void LoadingSceneCanvasController::OnLanguageChanged(std::string) {
    const int n = engine::Random::Range(0, kTipCount);
    // With n = 7 the term is "loading tips/LOADING_TIP_7".
    const std::string term = fmt::format(kTipTerm, n);
    // An assigned proxy takes precedence over the static controller.
    if (LocalizationProxy* proxy = localizationProxy.get())
        proxy->TryGetTranslation(term, tip);
    else
        LocalizationController::TryGetTranslation(term, tip);
    if (engine::Text* text = tipText.get()) text->setText(tip);
}

void LoadingSceneCanvasController::SetLoadingSceneBodyActive(bool active) {
    if (LoadingSceneCanvasController* c = instance.get())
        if (engine::GameObject* body = c->loadingSceneBody.get()) body->SetActive(active);
}

void LoadingSceneCanvasController::SetLoadingSceneCanvasActive(bool active) {
    if (LoadingSceneCanvasController* c = instance.get())
        if (engine::GameObject* canvas = c->loadingSceneMainCanvas.get()) canvas->SetActive(active);
}

}  // namespace tolvanne

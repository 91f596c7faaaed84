#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/presentation/floatingtext/IFloatingTextDisplay.h"
#include "shell/effects/FloatingTextSettings.h"
#include "shell/effects/FloatingTextView.h"

namespace engine {
class Transform;
}  // namespace engine

namespace tolvanne {

// The game's floating texts: one cooldown for every caller, so a text asked for too soon after
// the previous one is dropped (unless the caller ignores the cooldown). A later controller
// destroys the earlier one's object.
class FloatingTextController : public IFloatingTextDisplay {
public:
    static engine::Ref<FloatingTextController> instance;

    // Editor fields.
    engine::Ref<FloatingTextSettings> floatingTextSettings;
    engine::Ref<FloatingTextView> floatingTextView;
    // Game-clock seconds of the last text shown.
    float lastTextShowTime = 0;

    // position: screen pixels. Dropped unless the game clock is past the last text + cooldown.
    static void ShowText(const std::string& text, engine::Vector3 position);
    static void ShowTextIgnoreCooldown(const std::string& text, engine::Vector3 position);
    // Moves the view to the anchor's position, 30 units higher.
    static void SetPosition(const engine::Transform* anchor);
    static void HideAllTexts();

    // IFloatingTextDisplay: the floating-text proxy's requests, as the calls above.
    void DisplayText(const std::string& text, engine::Vector3 position) override { ShowText(text, position); }
    void DisplayTextIgnoreCooldown(const std::string& text, engine::Vector3 position) override {
        ShowTextIgnoreCooldown(text, position);
    }
    void MoveTexts(const engine::Transform* anchor) override { SetPosition(anchor); }
    void HideTexts() override { HideAllTexts(); }

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "FloatingTextController"; }

private:
    void Show(const std::string& text, engine::Vector3 position);
};

}  // namespace tolvanne

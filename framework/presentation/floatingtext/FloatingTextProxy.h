#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/presentation/floatingtext/IFloatingTextDisplay.h"

namespace engine {
class Transform;
}  // namespace engine

namespace tolvanne {

// Any component's way to a floating text: forwards to the registered display (the scene's
// floating-text controller); without one a text is only kept. It keeps the last few texts asked
// for, shown or dropped by the cooldown, for dumps and tests.
class FloatingTextProxy : public engine::Component {
public:
    struct ShownText {
        std::string text;
        engine::Vector3 position;
    };
    static constexpr std::size_t kKeptTexts = 8;

    // position: screen pixels.
    void ShowText(const std::string& text, engine::Vector3 position) const;
    void ShowTextIgnoreCooldown(const std::string& text, engine::Vector3 position) const;
    void SetPosition(const engine::Transform* anchor) const;
    void HideAllTexts() const;

    // Oldest first.
    static const std::deque<ShownText>& LastTexts() { return lastTexts_; }
    static void ClearForTesting() { lastTexts_.clear(); }

    // The display texts go to; a later one replaces it, null (or its destruction) removes it.
    static void SetDisplay(IFloatingTextDisplay* display) { display_.reset(display); }
    static IFloatingTextDisplay* Display() { return display_.get(); }

    std::string typeName() const override { return "FloatingTextProxy"; }

private:
    void Keep(const std::string& text, engine::Vector3 position) const;

    static inline std::deque<ShownText> lastTexts_;
    static inline engine::Ref<IFloatingTextDisplay> display_;
};

}  // namespace tolvanne

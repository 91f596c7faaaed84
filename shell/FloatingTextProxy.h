#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

// The floating labels' forwarding component, until the floating texts exist: each text is
// logged with its position and the last few are kept for dumps and tests.
class FloatingTextProxy : public engine::Component {
public:
    struct ShownText {
        std::string text;
        engine::Vector3 position;
    };
    static constexpr std::size_t kKeptTexts = 8;

    void ShowText(const std::string& text, engine::Vector3 position) const;

    // Oldest first.
    static const std::deque<ShownText>& LastTexts() { return lastTexts_; }
    static void ClearForTesting() { lastTexts_.clear(); }

    std::string typeName() const override { return "FloatingTextProxy"; }

private:
    static inline std::deque<ShownText> lastTexts_;
};

}  // namespace tolvanne

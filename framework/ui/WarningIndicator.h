#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tolvanne {

// The base of every badge, until the badges exist: the live badges in creation order, each asked
// to re-check by the main canvas. No badge exists yet, so the list stays empty in the game.
class WarningIndicator : public engine::Component {
public:
    static const std::vector<WarningIndicator*>& All() { return all_; }

    // Shows or hides the badge from its own source.
    virtual void CheckIndicatorStatus() = 0;

    void Awake() override { all_.push_back(this); }
    void OnDestroy() override { std::erase(all_, this); }
    std::string typeName() const override { return "WarningIndicator"; }

private:
    static inline std::vector<WarningIndicator*> all_;
};

}  // namespace tolvanne

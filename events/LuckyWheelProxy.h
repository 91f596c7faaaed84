#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The lucky wheel's forwarding component, until the wheel exists: its home-screen badge calls
// (hidden in the meta map's quest mode) are only recorded, for the badge dump.
class LuckyWheelProxy : public engine::Component {
public:
    virtual void HideBadge();
    virtual void ShowBadge();
    static inline bool badgeHidden = false;
    static inline int hideBadgeCalls = 0;
    static inline int showBadgeCalls = 0;
    std::string typeName() const override { return "LuckyWheelProxy"; }
};

}  // namespace tolvanne

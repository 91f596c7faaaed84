#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tolvanne {

// The piggy bank's forwarding component. Until the piggy bank exists it keeps no coins and answers
// as a piggy bank that is switched off and not yet reached, so nothing flies to it; virtual so a
// test can watch what it is given and answer otherwise.
class PiggyBankProxy : public engine::Component {
public:
    virtual void AddCoin(std::int32_t amount);
    virtual bool IsFullOfCoins() const { return false; }
    virtual bool IsCooldown() const { return false; }
    virtual bool IsActiveReachedLevel() const { return false; }
    virtual bool IsOnInConfig() const { return false; }
    // The home-screen badge: hidden in the meta map's quest mode. Until the badge exists the
    // calls are only recorded, for the badge dump.
    virtual void HideBadge();
    virtual void ShowBadge();
    static inline bool badgeHidden = false;
    static inline int hideBadgeCalls = 0;
    static inline int showBadgeCalls = 0;
};

}  // namespace tolvanne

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
};

}  // namespace tolvanne

#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tolvanne {

// The piggy bank's forwarding component. Until the piggy bank exists it keeps no coins; virtual so
// a test can watch what it is given.
class PiggyBankProxy : public engine::Component {
public:
    virtual void AddCoin(std::int32_t amount);
};

}  // namespace tolvanne

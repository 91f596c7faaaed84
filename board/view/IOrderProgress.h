#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// What the board reads of the orders: whether the first one is done.
class IOrderProgress : public engine::Component {
public:
    virtual bool FirstTaskComplete() const = 0;
};

}  // namespace tolvanne

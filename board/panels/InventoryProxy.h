#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// The reward inventory's forwarding component. Until the inventory exists it logs each item it is
// given; virtual so a test can watch what it is asked.
class InventoryProxy : public engine::Component {
public:
    virtual void AddItem(Vector2i item, const std::string& source);
};

}  // namespace tolvanne

#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "shop/FlashSaleItemRuntimeData.h"

namespace tolvanne {

// The flash sale's forwarding component, until the flash sale exists: the feature is off and
// offers nothing, and nothing raises the offer event in the game. Tests and headless scripts can
// set an offer by hand, which raises the event as the flash sale will.
class FlashSaleProxy : public engine::Component {
public:
    using Items = std::vector<FlashSaleItemRuntimeData>;
    using ItemsListener = std::function<void(const Items&)>;

    bool IsFeatureActivated() const { return activated_; }
    const Items& CurrentItems() const { return items_; }

    engine::ListenerToken AddOnItemsUpdated(ItemsListener listener) const {
        return onItemsUpdated_.Add(std::move(listener));
    }
    void RemoveOnItemsUpdated(engine::ListenerToken token) const { onItemsUpdated_.Remove(token); }

    // Sets the offer and raises the offer event with it.
    static void SetOfferForTesting(bool activated, Items items);
    static void ClearForTesting();

    std::string typeName() const override { return "FlashSaleProxy"; }

private:
    static inline bool activated_ = false;
    static inline Items items_;
    static inline engine::Event<const Items&> onItemsUpdated_;
};

}  // namespace tolvanne

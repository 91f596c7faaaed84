#pragma once
#include <cstdint>

namespace tolvanne {

// What the orders read of the meta map's view. The view implements it; the orders hold it, not
// the view.
class IMetaMapView {
public:
    virtual ~IMetaMapView() = default;

    // The furthest map the player has reached.
    virtual std::int32_t GetCurrentFurthestMap() const = 0;
};

}  // namespace tolvanne

#pragma once

namespace Palvorn {

// Told when the whole configuration it was built from changed.
class IPropertyTreeUpdateWatcher {
public:
    virtual ~IPropertyTreeUpdateWatcher() = default;
    virtual void OwnerPropertyTreeUpdated() = 0;
};

}  // namespace Palvorn

#pragma once

namespace Palvorn {

// Told when the whole configuration it was built from changed.
class IContainerUpdateWatcher {
public:
    virtual ~IContainerUpdateWatcher() = default;
    virtual void OwnerContainerUpdated() = 0;
};

}  // namespace Palvorn

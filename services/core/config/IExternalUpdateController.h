#pragma once

namespace Palvorn {

// Whether an object takes configuration patches in place.
class IExternalUpdateController {
public:
    virtual ~IExternalUpdateController() = default;
    virtual bool WantsExternalUpdates() const = 0;
};

}  // namespace Palvorn

#pragma once

namespace Palvorn {

// Told after a patch changed the object in place.
class IExternalUpdateNotifier {
public:
    virtual ~IExternalUpdateNotifier() = default;
    virtual void NotifyUpdatedExternally() = 0;
};

}  // namespace Palvorn

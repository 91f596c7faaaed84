/*
 * Abstract contract for a request that yields an AssetBundle, with progress and finished events
 * whose handlers receive the request through this interface.
 */
#pragma once
#include <functional>
#include <memory>

#include "services/assets/IAssetRequest.h"
#include "services/base/AtomicEvent.h"

namespace engine {
class AssetBundle;
}

namespace Palvorn::Assets {

// Virtual inheritance lets an implementation that also inherits IAssetRequest virtually through
// another base share one subobject.
class IBundleRequest : public virtual IAssetRequest {
public:
    using Handler = std::function<void(const std::shared_ptr<IBundleRequest>&)>;
    virtual std::shared_ptr<engine::AssetBundle> Bundle() const = 0;
    virtual void SetBundle(std::shared_ptr<engine::AssetBundle> bundle) = 0;
    virtual EventToken AddProgressUpdated(Handler handler) = 0;
    virtual void RemoveProgressUpdated(EventToken token) = 0;
    virtual EventToken AddFinished(Handler handler) = 0;
    virtual void RemoveFinished(EventToken token) = 0;
};

}  // namespace Palvorn::Assets

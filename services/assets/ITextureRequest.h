/*
 * Abstract contract for a request that yields a Texture; handlers of both events receive the
 * request itself, so one handler can read LoadedTexture.
 */
#pragma once
#include <functional>
#include <memory>

#include "services/assets/IAssetRequest.h"
#include "services/base/AtomicEvent.h"

namespace engine {
class Texture;
}

namespace Palvorn::Assets {

// Implementations that inherit IAssetRequest virtually by a second path still hold it once.
class ITextureRequest : public virtual IAssetRequest {
public:
    using Handler = std::function<void(const std::shared_ptr<ITextureRequest>&)>;
    virtual std::shared_ptr<engine::Texture> LoadedTexture() const = 0;
    virtual void SetLoadedTexture(std::shared_ptr<engine::Texture> texture) = 0;
    virtual EventToken AddProgressUpdated(Handler handler) = 0;
    virtual void RemoveProgressUpdated(EventToken token) = 0;
    virtual EventToken AddFinished(Handler handler) = 0;
    virtual void RemoveFinished(EventToken token) = 0;
};

}  // namespace Palvorn::Assets

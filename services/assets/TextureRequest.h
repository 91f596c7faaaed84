#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "services/assets/AssetRequest.h"
#include "services/assets/ITextureRequest.h"
#include "services/core/base/AtomicEvent.h"

namespace Palvorn::Assets {

class TextureRequest : public AssetRequest, public ITextureRequest {
public:
    std::shared_ptr<engine::Texture> LoadedTexture() const override { return value_; }
    void SetLoadedTexture(std::shared_ptr<engine::Texture> value) override { value_ = std::move(value); }
    EventToken AddProgressUpdated(Handler handler) override {
        return progressUpdated_.Add(std::move(handler));
    }
    void RemoveProgressUpdated(EventToken token) override { progressUpdated_.Remove(token); }
    EventToken AddFinished(Handler handler) override { return finished_.Add(std::move(handler)); }
    void RemoveFinished(EventToken token) override { finished_.Remove(token); }

    float Progress() const override { return progress_; }
    // Stores the value and raises ProgressUpdated.
    void SetProgress(float value) override;

protected:
    void RaiseFinished() override;

private:
    std::shared_ptr<ITextureRequest> Self();

    std::shared_ptr<engine::Texture> value_;
    float progress_ = 0;
    AtomicEvent<const std::shared_ptr<ITextureRequest>&> progressUpdated_;
    AtomicEvent<const std::shared_ptr<ITextureRequest>&> finished_;
};

}  // namespace Palvorn::Assets

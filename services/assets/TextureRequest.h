/*
 * Adds the texture accessors to TypedAssetRequest, which holds value_ and the events; value_ is
 * null until SetLoadedTexture stores one, and storing raises no event.
 */
#pragma once
#include <memory>
#include <utility>

#include "engine/render/Texture.h"
#include "services/assets/ITextureRequest.h"
#include "services/assets/TypedAssetRequest.h"

namespace Palvorn::Assets {

class TextureRequest : public TypedAssetRequest<ITextureRequest, engine::Texture> {
public:
    std::shared_ptr<engine::Texture> LoadedTexture() const override { return value_; }
    void SetLoadedTexture(std::shared_ptr<engine::Texture> value) override { value_ = std::move(value); }
};

}  // namespace Palvorn::Assets

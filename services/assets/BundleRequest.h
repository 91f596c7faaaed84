/*
 * Binds the typed asset request to engine bundles; the bundle is shared, so a pointer taken from
 * Bundle() stays valid after the request is gone.
 */
#pragma once
#include <memory>
#include <utility>

#include "engine/bundles/AssetBundle.h"
#include "services/assets/IBundleRequest.h"
#include "services/assets/TypedAssetRequest.h"

namespace Palvorn::Assets {

class BundleRequest : public TypedAssetRequest<IBundleRequest, engine::AssetBundle> {
public:
    std::shared_ptr<engine::AssetBundle> Bundle() const override { return value_; }
    void SetBundle(std::shared_ptr<engine::AssetBundle> value) override { value_ = std::move(value); }
};

}  // namespace Palvorn::Assets

#pragma once
#include <memory>

#include "engine/bundles/AssetBundle.h"
#include "services/assets/AssetRequest.h"
#include "services/assets/IBundleRequest.h"
#include "services/core/base/AtomicEvent.h"

namespace Palvorn::Assets {

class BundleRequest : public AssetRequest, public IBundleRequest {
public:
    std::shared_ptr<engine::AssetBundle> Bundle() const override { return value_; }
    void SetBundle(std::shared_ptr<engine::AssetBundle> value) override { value_ = std::move(value); }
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
    std::shared_ptr<IBundleRequest> Self();

    std::shared_ptr<engine::AssetBundle> value_;
    float progress_ = 0;
    AtomicEvent<const std::shared_ptr<IBundleRequest>&> progressUpdated_;
    AtomicEvent<const std::shared_ptr<IBundleRequest>&> finished_;
};

}  // namespace Palvorn::Assets

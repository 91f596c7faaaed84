/*
 * Raises the bundle request's progress and finish events with the request itself as a shared_ptr,
 * so one must already own it.
 */
#include "services/assets/BundleRequest.h"

namespace Palvorn::Assets {

std::shared_ptr<IBundleRequest> BundleRequest::Self() {
    return std::dynamic_pointer_cast<IBundleRequest>(shared_from_this());
}

void BundleRequest::SetProgress(float value) {
    progress_ = value;
    AssetRequest::SetProgress(value);
    progressUpdated_.Invoke(Self());
}

void BundleRequest::RaiseFinished() {
    finished_.Invoke(Self());
}

}  // namespace Palvorn::Assets

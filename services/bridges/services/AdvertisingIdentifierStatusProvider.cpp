/*
 * Merges overlapping status requests into one: the first creates the completion source and asks
 * the device, later ones get its task until the answer arrives.
 */
#include "services/bridges/services/AdvertisingIdentifierStatusProvider.h"

#include <utility>

namespace Palvorn::Advertisements {

StatusTask AdvertisingIdentifierStatusProvider::GetAdvertisingIdentifierStatus() {
    if (isGettingAdvertisingIdentifierStatus_ && taskCompletionSource_)
        return taskCompletionSource_->GetTask();
    isGettingAdvertisingIdentifierStatus_ = true;
    taskCompletionSource_ = std::make_shared<
        Utilities::TaskCompletionSource<std::shared_ptr<const IAdvertisingIdentifierStatus>>>();
    // Keeps the source alive if the answer comes during the request call and empties the member.
    const auto pending = taskCompletionSource_;
    RequestAdvertisingIdentifierStatus();
    return pending->GetTask();
}

void AdvertisingIdentifierStatusProvider::OnAdvertisingIdentifierStatusReceived(
    std::shared_ptr<const IAdvertisingIdentifierStatus> status) {
    // The member is emptied before completion, so a later request starts afresh; an answer with
    // nothing pending is dropped.
    const auto pending = std::exchange(taskCompletionSource_, nullptr);
    isGettingAdvertisingIdentifierStatus_ = false;
    if (pending) pending->TrySetResult(std::move(status));
}

}  // namespace Palvorn::Advertisements

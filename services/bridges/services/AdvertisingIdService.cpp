/*
 * Shares one device request among callers and remembers the last announced consent status. A
 * request creates a completion source and starts the fetch; the answer clears the pending state,
 * updates the cache, raises the event and finally completes the task.
 */
#include "services/bridges/services/AdvertisingIdService.h"

#include "services/logging/Log.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::AdvertisingId {

using FilteredLogger::Log;

namespace {
std::string TypeName(const AdvertisingIdService& service) {
    const Utilities::Type* type = Utilities::ReflectionUtility::GetTypeOf(service);
    return type ? type->Name() : "AdvertisingIdService";
}
}  // namespace

Utilities::Task<AdvertisingIdInfo> AdvertisingIdService::GetAdvertisingIdInfoAsync() {
    Log::InfoFormat("{0}::GetAdvertisingIdInfo", TypeName(*this));
    if (awaitingNativeResponse_ && taskCompletionSource_) return taskCompletionSource_->GetTask();
    awaitingNativeResponse_ = true;
    taskCompletionSource_ = std::make_shared<Utilities::TaskCompletionSource<AdvertisingIdInfo>>();
    // This local copy is needed because the fetch may answer before it returns, and the answer
    // empties the member.
    const auto pending = taskCompletionSource_;
    FetchAdvertisingIdInfo();
    return pending->GetTask();
}

Consent::ConsentStatus AdvertisingIdService::GetCachedConsentStatus() const {
    return cachedAdvertisingIdInfo_ ? cachedAdvertisingIdInfo_->ConsentStatus
                                    : Consent::ConsentStatus::Unknown;
}

void AdvertisingIdService::OnAdvertisingIdInfoReceived(const AdvertisingIdInfo& info) {
    Log::InfoFormat(
        "{0}::OnAdvertisingIdInfoReceived AdvertisingIdInfo.ConsentStatus: {1} AdvertisingIdInfo.Id: {2}",
        TypeName(*this), Consent::ToString(info.ConsentStatus), MaskAdvertisingId(info.Id));
    // An answer with no request pending still counts for the cached status.
    const auto pending = std::exchange(taskCompletionSource_, nullptr);
    // Cleared before the event, so a handler that asks again starts a new request.
    awaitingNativeResponse_ = false;
    // The first answer is always announced, even Unknown. Later ones replace the cache only when
    // the status differs, so the cached identifier may be older than the latest answer.
    if (!cachedAdvertisingIdInfo_ || cachedAdvertisingIdInfo_->ConsentStatus != info.ConsentStatus) {
        cachedAdvertisingIdInfo_ = info;
        consentStatusChanged_(info.ConsentStatus);
    }
    if (pending) pending->TrySetResult(info);
}

}  // namespace Palvorn::AdvertisingId

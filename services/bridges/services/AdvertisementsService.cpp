/*
 * Finds a provider for the advertising identifier by type lookup at construction and forwards
 * status requests to it. A missing or failed provider is logged and leaves the pointer null, so
 * construction still completes and the effect shows only at request time.
 */
#include "services/bridges/services/AdvertisementsService.h"

#include "services/logging/Log.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Advertisements {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;

AdvertisementsService::AdvertisementsService() {
    const auto types =
        ReflectionUtility::GetInheritingTypes(Utilities::TypeOf<AdvertisingIdentifierStatusProvider>());
    if (types.empty()) {
        Log::Error("Unable to create AdvertisingIdentifierStatusProvider. Implementation not found.");
        return;
    }
    // Only the first type found is tried; if it cannot be created, there is no fallback to
    // another.
    advertisingIdentifierStatusProvider_ =
        ReflectionUtility::CreateInstance(types.front()).Share<AdvertisingIdentifierStatusProvider>();
    if (!advertisingIdentifierStatusProvider_)
        Log::ErrorFormat(
            "Failed to create AdvertisingIdentifierStatusProvider. Could not create instance of type {0}.",
            types.front()->FullName());
}

std::optional<StatusTask> AdvertisementsService::GetAdvertisingIdentifierStatusAsync() {
    if (!advertisingIdentifierStatusProvider_) {
        Log::Error(
            "Cannot perform GetAdvertisingIdentifierStatusAsync. Advertising identifier status provider does "
            "not exist.");
        // An empty optional means that no request was started, which differs from a task whose
        // status reports an error.
        return std::nullopt;
    }
    return advertisingIdentifierStatusProvider_->GetAdvertisingIdentifierStatus();
}

}  // namespace Palvorn::Advertisements

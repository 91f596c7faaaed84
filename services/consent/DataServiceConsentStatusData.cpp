/*
 * Keeps consent statuses as properties in the data service's default local container. Each
 * operation looks the service up again through Validated(), so nothing here relies on a service
 * found earlier. When that check fails, reads give Unknown, writes do nothing, waits complete at
 * once and saves give false.
 */
#include "services/consent/DataServiceConsentStatusData.h"

#include <stdexcept>

#include "services/consent/ConsentStatusDataUtility.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/roles/IDataService.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"

namespace Palvorn::Consent {

using FilteredLogger::Log;

DataServiceConsentStatusData::DataServiceConsentStatusData() {
    // Fails at construction when no data service is present, so that a wrong store choice in the
    // configuration shows up early.
    if (!ServiceLookup::Get<IDataService>())
        Utilities::Exceptions::Throw(
            std::runtime_error("DataServiceConsentStatusData requires Data module that is not installed. "
                               "Either install Data module "
                               "or change '$consentStatusDataTypeName' in '$ConsentConfigNode'."));
}

DataServiceConsentStatusData::~DataServiceConsentStatusData() {
    if (auto service = subscribedService_.lock())
        service->ContainerInitializationSucceeded().Remove(subscription_);
}

std::shared_ptr<IDataService> DataServiceConsentStatusData::Validated() {
    auto service = ServiceLookup::Get<IDataService>();
    if (!service) {
        Log::ErrorFormat("{0} not found. Make sure Data module is installed when using '{1}'.",
                         "IDataService", "DataServiceConsentStatusData");
        return nullptr;
    }
    if (service->DefaultLocalContainerKey().empty()) {
        Log::ErrorFormat("{0} requires '{1}' to be set. Setting/Getting status of consents will not work.",
                         "DataServiceConsentStatusData", "DefaultLocalContainerKey");
        return nullptr;
    }
    return service;
}

ConsentStatus DataServiceConsentStatusData::GetConsentStatus(ConsentType consentType) {
    auto service = Validated();
    if (!service) return ConsentStatus::Unknown;
    auto property =
        service->GetProperty<ConsentStatus>(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                            ConsentStatus::Unknown, service->DefaultLocalContainerKey());
    // A null property reads the same as a status that was never set, since Unknown is also the
    // default passed above.
    return property ? property->Value() : ConsentStatus::Unknown;
}

void DataServiceConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    auto service = Validated();
    if (!service) return;
    auto property =
        service->GetProperty<ConsentStatus>(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                            ConsentStatus::Unknown, service->DefaultLocalContainerKey());
    if (property) property->SetValue(consentStatus);
}

Utilities::Task<> DataServiceConsentStatusData::WaitForInitialization() {
    auto service = Validated();
    if (!service) return Utilities::Task<>::FromResult({});
    const std::string container = service->DefaultLocalContainerKey();
    if (service->IsContainerInitialized(container)) return Utilities::Task<>::FromResult({});
    // Callers that arrive while a wait is pending share its task, so there is one source and one
    // subscription at a time.
    if (dataContainerInitializationCompletionSource_ &&
        !dataContainerInitializationCompletionSource_->GetTask().IsCompleted())
        return dataContainerInitializationCompletionSource_->GetTask();
    auto completion = std::make_shared<Utilities::TaskCompletionSource<>>();
    dataContainerInitializationCompletionSource_ = completion;
    // The earlier handler has to go before subscription_ is overwritten, or its token would be
    // lost and the destructor could not remove it.
    if (auto previous = subscribedService_.lock())
        previous->ContainerInitializationSucceeded().Remove(subscription_);
    subscribedService_ = service;
    // The handler is stored in the service's own event; a strong pointer in it would form a cycle
    // that keeps the service alive.
    std::weak_ptr<IDataService> weakService = service;
    // The handler needs its own token to unsubscribe, but Add returns that token only after the
    // handler is built. The shared box is filled afterwards and read when the event fires.
    auto token = std::make_shared<EventToken>();
    *token = service->ContainerInitializationSucceeded().Add(
        [completion, container, weakService, token](const std::string& key) {
            // The event reports containers by key, and another container becoming ready says
            // nothing about this one.
            if (key != container) return;
            if (auto s = weakService.lock()) s->ContainerInitializationSucceeded().Remove(*token);
            completion->TrySetResult({});
        });
    // The destructor uses this copy to remove the handler if the event has not come by then.
    subscription_ = *token;
    return completion->GetTask();
}

Utilities::Task<bool> DataServiceConsentStatusData::SaveConsentStatuses() {
    auto service = Validated();
    if (!service) return Utilities::Task<bool>::FromResult(false);
    auto completion = std::make_shared<Utilities::TaskCompletionSource<bool>>();
    // The callback shares ownership of the completion source, so the result can still arrive after
    // this object is gone.
    service->Save(service->DefaultLocalContainerKey(),
                  [completion](const std::string&, bool success) { completion->TrySetResult(success); });
    return completion->GetTask();
}

}  // namespace Palvorn::Consent

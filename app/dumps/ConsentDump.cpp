/*
 * Takes a snapshot of the consent service as one JSON object. The service is looked up anew on
 * each call and nothing is kept between calls.
 */
#include "app/dumps/ConsentDump.h"

#include "services/consent/ConsentService.h"
#include "services/core/Core.h"
#include "services/utilities/Type.h"

namespace tolvanne::host {

nlohmann::json DumpConsent() {
    using namespace Palvorn::Consent;
    const auto service = Palvorn::Core::GetService<ConsentService>();
    // Without the service the whole dump is null, so a reader must test for that before looking up
    // keys.
    if (!service) return nullptr;
    nlohmann::json statuses = nlohmann::json::object();
    for (ConsentType type : SingleConsentTypes)
        statuses[ToString(type)] = ToString(service->GetConsentStatus(type));
    nlohmann::json views = nlohmann::json::array();
    // A view record without a view type keeps its place in the array, with an empty name.
    for (const auto& info : service->ViewsInfo())
        views.push_back({{"view", info.consentViewType ? info.consentViewType->FullName() : ""},
                         {"types", ToString(info.consentType)}});
    return {{"statuses", statuses},
            {"supported", ToString(service->SupportedConsentTypes())},
            {"views", views},
            {"asksInFlight", service->AsksInFlight()}};
}

}  // namespace tolvanne::host

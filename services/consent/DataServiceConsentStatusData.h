#pragma once
#include <memory>
#include <optional>

#include "services/base/AtomicEvent.h"
#include "services/consent/IConsentStatusData.h"

namespace Palvorn {
class IDataService;
}

namespace Palvorn::Consent {

// The statuses in the default local container of the data role.
class DataServiceConsentStatusData : public IConsentStatusData {
public:
    DataServiceConsentStatusData();
    ~DataServiceConsentStatusData() override;

    Utilities::Task<> WaitForInitialization() override;
    ConsentStatus GetConsentStatus(ConsentType consentType) override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    Utilities::Task<bool> SaveConsentStatuses() override;

private:
    // The data service when it is usable, with the validation's error logged otherwise.
    static std::shared_ptr<IDataService> Validated();

    std::shared_ptr<Utilities::TaskCompletionSource<>> dataContainerInitializationCompletionSource_;
    std::weak_ptr<IDataService> subscribedService_;
    EventToken subscription_;
};

}  // namespace Palvorn::Consent

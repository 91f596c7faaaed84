#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/consent/ConsentConfigNode.h"
#include "services/consent/ConsentStatusController.h"
#include "services/consent/IConsentService.h"
#include "services/consent/IConsentView.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Utilities {
class Type;
}

namespace Palvorn::Consent {

// Keeps the consent statuses, asks for missing ones through the configured views, and tells
// listeners of every change. Main thread only.
class ConsentService : public CoreService, public virtual IConsentService {
public:
    // The asking order of the types: the age type comes before the advertising identifier.
    static constexpr std::array<ConsentType, 5> ConsentPriority = {
        ConsentType::PrivacyPolicy, ConsentType::Analytics, ConsentType::Profiling,
        ConsentType::Over16YearsOld, ConsentType::AdvertisingIdentifier};

    ConsentService();
    ~ConsentService() override;

    AtomicEvent<ConsentType, ConsentStatus>& ConsentStatusChanged() override { return consentStatusChanged_; }
    ConsentStatus GetConsentStatus(ConsentType consentType) const override;
    void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
    Utilities::Task<ConsentViewResult> AskForConsentAsync(ConsentType consentType) override;
    Utilities::Task<ConsentViewResult> OpenConsentManagementAsync() override;

    // Views made by the registry: an ask in flight keeps the view it shows.
    struct ConsentViewInfo {
        const Utilities::Type* consentViewType = nullptr;
        ConsentType consentType = ConsentType::None;
    };
    const std::vector<ConsentViewInfo>& ViewsInfo() const { return consentViewsInfo_; }
    ConsentType SupportedConsentTypes() const { return supportedConsentTypes_; }
    const ConsentStatusController* Controller() const { return consentStatusController_.get(); }
    ConsentStatusController* Controller() { return consentStatusController_.get(); }
    // Asks started and not yet answered (dumps).
    int AsksInFlight() const { return *asksInFlight_; }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    using Snapshot = std::vector<ConsentState>;
    struct Ask;

    void CreateViewsInfos();
    std::optional<std::size_t> GetOrCreateConsentViewInfo(
        const std::string& typeName, std::vector<std::pair<std::string, ConsentViewInfo>>& map);
    static int GetPriorityIndex(ConsentType mask);
    Snapshot TakeSnapshot() const;
    std::vector<ConsentState> StatesOf(ConsentType mask) const;
    void ApplyConsentStatusChange(const Snapshot& snapshot, const std::vector<ConsentState>& states);
    void AskForConsentAutomatically();
    static void ShowNext(const std::shared_ptr<Ask>& ask);

    std::shared_ptr<ConsentConfigNode> configNode_;
    std::unique_ptr<ConsentStatusController> consentStatusController_;
    EventToken controllerSubscription_;
    std::vector<ConsentType> consentTypeValues_;
    std::vector<ConsentViewInfo> consentViewsInfo_;
    ConsentType supportedConsentTypes_ = ConsentType::None;
    std::optional<ConsentViewInfo> consentConfigurationView_;
    AtomicEvent<ConsentType, ConsentStatus> consentStatusChanged_;
    std::shared_ptr<int> asksInFlight_ = std::make_shared<int>(0);
    // Views waiting for the user live as long as this service; their pending answers refer to
    // them only weakly, so nothing keeps itself alive.
    std::vector<std::shared_ptr<IConsentView>> viewsShowing_;
    void Release(const IConsentView* view) {
        std::erase_if(viewsShowing_, [view](const auto& v) { return v.get() == view; });
    }
    // Continuations of asks in flight reach this service only while it lives.
    std::shared_ptr<ConsentService*> self_ = std::make_shared<ConsentService*>(this);
};

}  // namespace Palvorn::Consent

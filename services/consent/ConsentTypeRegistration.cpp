/*
 * Describes the consent, privacy-popup and application-metadata types to the type registry, so
 * that configuration and services can be handled by type and field name. The two functions in the
 * unnamed namespace each fill one module; the two public functions hand them to ReflectionUtility,
 * each at most once per process. Order matters: the core types go in before the consent module,
 * and the consent module before the metadata service, because the later ones name types from the
 * earlier ones as bases or interfaces.
 */
#include "services/consent/ConsentTypeRegistration.h"

#include "services/consent/AdvertisingIdentifierConsentView.h"
#include "services/consent/ApplicationMetadataConfigNode.h"
#include "services/consent/ApplicationMetadataService.h"
#include "services/consent/ConsentConfigNode.h"
#include "services/consent/ConsentService.h"
#include "services/consent/DataServiceConsentStatusData.h"
#include "services/consent/IApplicationMetadataService.h"
#include "services/consent/IConsentService.h"
#include "services/consent/IConsentStatusData.h"
#include "services/consent/IConsentView.h"
#include "services/consent/PlayerPrefsConsentStatusData.h"
#include "services/consent/PrivacyPolicyView.h"
#include "services/consent/PrivacyPolicyViewConfigNode.h"
#include "services/core/CoreTypeRegistration.h"
#include "services/core/config/IVersionedConfigNode.h"
#include "services/core/model/CoreService.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/core/roles/IDataService.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::Consent {
namespace {

// Interfaces registered here come before the classes that implement them. The using directive lets
// the Metadata types be named without their namespace, since this function sits in Consent.
void RegisterConsentTypes(Utilities::TypeRegistrar& r) {
    using namespace Metadata;
    r.SetModule("Consent");
    // These names are kept apart from those in MemberName. A further type, say with bit 32, needs
    // a value here, an enumerator, a place in SingleConsentTypes, a case in MemberName and an All
    // raised from 31 to 63; without the case, ToString prints it as "32".
    r.Enum<ConsentType>()
        .Value("None", ConsentType::None)
        .Value("PrivacyPolicy", ConsentType::PrivacyPolicy)
        .Value("Analytics", ConsentType::Analytics)
        .Value("Profiling", ConsentType::Profiling)
        .Value("AdvertisingIdentifier", ConsentType::AdvertisingIdentifier)
        .Value("Over16YearsOld", ConsentType::Over16YearsOld)
        .Value("All", ConsentType::All);
    r.Enum<ConsentStatus>()
        .Value("Unknown", ConsentStatus::Unknown)
        .Value("Granted", ConsentStatus::Granted)
        .Value("Denied", ConsentStatus::Denied);
    r.Interface<IConsentView>();
    r.Interface<IConsentStatusData>();
    // The quoted field name and the member pointer are independent: renaming the C++ member leaves
    // the registered name as it was, while editing the string changes the name that the registry
    // knows.
    r.Class<ConsentTypeViewConfiguration>()
        .Field("consentType", &ConsentTypeViewConfiguration::consentType)
        .Field("consentViewTypeName", &ConsentTypeViewConfiguration::consentViewTypeName)
        .Field("askForConsentAutomatically", &ConsentTypeViewConfiguration::askForConsentAutomatically);
    r.Class<ConsentConfigNode>()
        .Base<ConfigNode>()
        .Field("consentTypeViewConfigurations", &ConsentConfigNode::consentTypeViewConfigurations)
        .Field("consentManagementViewTypeName", &ConsentConfigNode::consentManagementViewTypeName)
        .Field("consentStatusDataTypeName", &ConsentConfigNode::consentStatusDataTypeName)
        .Field("advertisingIdentifierWaitSeconds", &ConsentConfigNode::advertisingIdentifierWaitSeconds);
    // A store is picked by text: ConsentConfigNode carries consentStatusDataTypeName and
    // ConsentStatusController takes such a name in its constructor. A further store therefore
    // needs its own entry here, together with its interface.
    r.Class<PlayerPrefsConsentStatusData>().Implements<IConsentStatusData>();
    r.Class<DataServiceConsentStatusData>().Implements<IConsentStatusData>();
    // Views are created by registered name without arguments, so a view class listed here has to
    // keep a constructor that can be called with none.
    r.Class<PrivacyPolicyView>().Implements<IConsentView>();
    r.Class<AdvertisingIdentifierConsentView>().Implements<IConsentView>();
    // The node's termsOfServiceUrl, privacyPolicyUrl, localizedUrls and companyIndex are left out
    // on purpose, as they are not part of its JSON form. A new setting that should be configurable
    // needs a Field line as well as the member.
    r.Class<PrivacyPolicyViewConfigNode>()
        .Base<ConfigNode>()
        .Field("pauseOrvaneWhenDisplayingPopup", &PrivacyPolicyViewConfigNode::pauseOrvaneWhenDisplayingPopup)
        .Field("useLocalizationModule", &PrivacyPolicyViewConfigNode::useLocalizationModule)
        .Field("popupTitleKey", &PrivacyPolicyViewConfigNode::popupTitleKey)
        .Field("popupContentKey", &PrivacyPolicyViewConfigNode::popupContentKey)
        .Field("privacyPolicyButtonLabelKey", &PrivacyPolicyViewConfigNode::privacyPolicyButtonLabelKey)
        .Field("termsOfServiceButtonLabelKey", &PrivacyPolicyViewConfigNode::termsOfServiceButtonLabelKey)
        .Field("acknowledgeButtonLabelKey", &PrivacyPolicyViewConfigNode::acknowledgeButtonLabelKey)
        .Field("cancelMessageKey", &PrivacyPolicyViewConfigNode::cancelMessageKey)
        .Field("popupTitleText", &PrivacyPolicyViewConfigNode::popupTitleText)
        .Field("popupContentText", &PrivacyPolicyViewConfigNode::popupContentText)
        .Field("privacyPolicyButtonLabelText", &PrivacyPolicyViewConfigNode::privacyPolicyButtonLabelText)
        .Field("termsOfServiceButtonLabelText", &PrivacyPolicyViewConfigNode::termsOfServiceButtonLabelText)
        .Field("acknowledgeButtonLabelText", &PrivacyPolicyViewConfigNode::acknowledgeButtonLabelText)
        .Field("cancelMessageText", &PrivacyPolicyViewConfigNode::cancelMessageText);

    r.Class<LocalizedPrivacyPolicyUrls>()
        .Field("isoLanguageCode", &LocalizedPrivacyPolicyUrls::isoLanguageCode)
        .Field("privacyPolicyUrl", &LocalizedPrivacyPolicyUrls::privacyPolicyUrl)
        .Field("termsOfServiceUrl", &LocalizedPrivacyPolicyUrls::termsOfServiceUrl);
    r.Class<ApplicationMetadataConfigNode>()
        .Base<ConfigNode>()
        .Implements<IVersionedConfigNode>()
        .Field("termsOfServiceUrl", &ApplicationMetadataConfigNode::termsOfServiceUrl)
        .Field("privacyPolicyUrl", &ApplicationMetadataConfigNode::privacyPolicyUrl)
        .Field("localizedUrls", &ApplicationMetadataConfigNode::localizedUrls)
        .Field("formerAttributionReportEndpoint",
               &ApplicationMetadataConfigNode::formerAttributionReportEndpoint)
        .Field("currentAttributionReportEndpoint",
               &ApplicationMetadataConfigNode::currentAttributionReportEndpoint);

    // The services, in the core's registration order.
    r.Interface<IConsentService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    r.Interface<IApplicationMetadataService>().Implements<ICoreService>().With(
        ServiceIdentifyingTypeAttribute());
    // The consent service initializes after these three roles. Its helpers look some of them up:
    // DataServiceConsentStatusData throws from its constructor when there is no data service, and
    // PrivacyPolicyView reads its two addresses from the metadata service.
    r.Class<ConsentService>()
        .Base<CoreService>()
        .Implements<IConsentService>()
        .With(InitializeAfterServicesAttribute::Of<IApplicationMetadataService, IDataService,
                                                   ILocalizationService>())
        .With(ServiceInitializationConfigurationAttribute(false));
}

void RegisterMetadataService(Utilities::TypeRegistrar& r) {
    using namespace Metadata;
    r.SetModule("Consent");
    r.Class<ApplicationMetadataService>()
        .Base<CoreService>()
        .Implements<IApplicationMetadataService>()
        .With(RequiredServicesAttribute())
        .With(ServiceInitializationConfigurationAttribute(false));
}

}  // namespace

void EnsureConsentTypesRegistered() {
    // The initializer of a function-local static runs once, even when several threads make the
    // first call together. If it throws, the static stays uninitialized and the next call tries
    // again.
    static const bool added = [] {
        // The consent module builds on core types such as ConfigNode, CoreService and
        // ICoreService, so those are registered first.
        EnsureCoreTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Consent", &RegisterConsentTypes);
        return true;
    }();
    (void)added;
}

void EnsureMetadataServiceRegistered() {
    static const bool added = [] {
        // The consent module registers IApplicationMetadataService, the interface that the class
        // in this module implements, so it has to be added first. Calling this function alone is
        // therefore enough to get both modules.
        EnsureConsentTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Consent.Metadata", &RegisterMetadataService);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::Consent

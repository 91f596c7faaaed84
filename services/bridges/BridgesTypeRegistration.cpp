#include "services/bridges/BridgesTypeRegistration.h"

#include "services/bridges/AdvertisementsConfigNode.h"
#include "services/bridges/AdvertisementsService.h"
#include "services/bridges/AdvertisingIdConfigNode.h"
#include "services/bridges/AndroidAdvertisingIdService.h"
#include "services/bridges/AndroidAdvertisingIdentifierStatusProvider.h"
#include "services/consent/ConsentTypeRegistration.h"
#include "services/core/model/CoreService.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::AdvertisingId {
namespace {

void RegisterAdvertisements(Utilities::TypeRegistrar& r) {
    using namespace Advertisements;
    r.SetModule("Bridges");
    r.Class<AdvertisingIdentifierStatusProvider>().Abstract();
    r.Class<AndroidAdvertisingIdentifierStatusProvider>().Base<AdvertisingIdentifierStatusProvider>();
    r.Class<AdvertisementsConfigNode>().Base<ConfigNode>();
    r.Interface<IAdvertisementsService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    r.Class<AdvertisementsService>().Base<CoreService>().Implements<IAdvertisementsService>().With(
        ServiceInitializationConfigurationAttribute(false));
}

void RegisterAdvertisingId(Utilities::TypeRegistrar& r) {
    r.SetModule("Bridges");
    r.Class<AdvertisingIdConfigNode>()
        .Base<ConfigNode>()
        .Field("maskAdvertisingIdConsentValueWhenNotRequired",
               &AdvertisingIdConfigNode::maskAdvertisingIdConsentValueWhenNotRequired)
        .Field("editorAdvertisingIdConsentStatus",
               &AdvertisingIdConfigNode::editorAdvertisingIdConsentStatus);
    r.Interface<IAdvertisingIdService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    r.Class<AdvertisingIdService>().Abstract().Base<CoreService>().Implements<IAdvertisingIdService>();
    r.Class<AndroidAdvertisingIdService>().Base<AdvertisingIdService>().With(
        ServiceInitializationConfigurationAttribute(false));
}

}  // namespace

void EnsureBridgesTypesRegistered() {
    static const bool added = [] {
        Consent::EnsureConsentTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.Advertisements", &RegisterAdvertisements);
        Consent::EnsureMetadataServiceRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.AdvertisingId", &RegisterAdvertisingId);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::AdvertisingId

/*
 * Describes the advertising, Firebase, game and advertising-identifier types to the reflection
 * registry. Each Register function fills a TypeRegistrar with one group: config nodes with their
 * fields, interfaces, and classes with their bases and service attributes.
 * EnsureBridgesTypesRegistered hands these functions to ReflectionUtility by address, once and in
 * a fixed order, with the consent registrations placed among them. Service requirements cross the
 * groups, so an interface may be described in one function and its class in another.
 */
#include "services/bridges/BridgesTypeRegistration.h"

#include "services/bridges/native/AndroidAdvertisingIdService.h"
#include "services/bridges/native/AndroidAdvertisingIdentifierStatusProvider.h"
#include "services/bridges/native/AndroidFirebase.h"
#include "services/bridges/native/AndroidFirebaseCrashlyticsService.h"
#include "services/bridges/native/AndroidFirebaseInAppMessagingService.h"
#include "services/bridges/native/AndroidFirebaseMessagingService.h"
#include "services/bridges/native/AndroidFirebaseRemoteConfig.h"
#include "services/bridges/native/AndroidGameServicesService.h"
#include "services/bridges/services/AdvertisementsConfigNode.h"
#include "services/bridges/services/AdvertisementsService.h"
#include "services/bridges/services/AdvertisingIdConfigNode.h"
#include "services/bridges/services/FirebaseCloudMessagingConfigNode.h"
#include "services/bridges/services/FirebaseRemoteConfigConfigNode.h"
#include "services/bridges/services/FirebaseRemoteConfigHandler.h"
#include "services/bridges/services/FirebaseRemoteConfigService.h"
#include "services/bridges/services/FirebaseService.h"
#include "services/bridges/services/GameServicesConfigNode.h"
#include "services/consent/ConsentTypeRegistration.h"
#include "services/consent/IConsentService.h"
#include "services/core/model/CoreService.h"
#include "services/core/model/IRemoteConfigHandler.h"
#include "services/core/model/ServiceAttributes.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::AdvertisingId {
namespace {

// Describes the identifier status providers and the advertisements service. The abstract provider
// is listed before the Android class that names it as its base.
void RegisterAdvertisements(Utilities::TypeRegistrar& r) {
    using namespace Advertisements;
    // Each group sets this same module name, although the names given to AddModule differ.
    r.SetModule("Bridges");
    r.Class<AdvertisingIdentifierStatusProvider>().Abstract();
    r.Class<AndroidAdvertisingIdentifierStatusProvider>().Base<AdvertisingIdentifierStatusProvider>();
    r.Class<AdvertisementsConfigNode>().Base<ConfigNode>();
    // The service interfaces here carry ServiceIdentifyingTypeAttribute, while the classes that
    // implement them do not.
    r.Interface<IAdvertisementsService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    // The initialization attribute gets false here and for AndroidAdvertisingIdService; the
    // Firebase services pass true.
    r.Class<AdvertisementsService>().Base<CoreService>().Implements<IAdvertisementsService>().With(
        ServiceInitializationConfigurationAttribute(false));
}

// The analytics platform's contracts, then the push-messaging and remote-configuration services.
void RegisterFirebaseEarly(Utilities::TypeRegistrar& r) {
    using namespace Firebase;
    r.SetModule("Bridges");
    // The strings are separate from the enumerators, so renaming an enumerator in C++ leaves its
    // registered name unchanged.
    r.Enum<RemoteConfigEditorMode>()
        .Value("Disabled", RemoteConfigEditorMode::Disabled)
        .Value("UseAndroidConfiguration", RemoteConfigEditorMode::UseAndroidConfiguration)
        .Value("UseWebglConfiguration", RemoteConfigEditorMode::UseWebglConfiguration);
    // Each field pairs a registered name with a member pointer. A member missing from this list is
    // not described to the registry here.
    r.Class<FirebaseRemoteConfigConfigNode>()
        .Base<ConfigNode>()
        .Field("remoteConfigEditorMode", &FirebaseRemoteConfigConfigNode::remoteConfigEditorMode)
        .Field("appId", &FirebaseRemoteConfigConfigNode::appId)
        .Field("apiKey", &FirebaseRemoteConfigConfigNode::apiKey)
        .Field("projectId", &FirebaseRemoteConfigConfigNode::projectId)
        .Field("coreDiffKey", &FirebaseRemoteConfigConfigNode::coreDiffKey);
    r.Class<Messaging::FirebaseCloudMessagingConfigNode>().Base<ConfigNode>().Field(
        "pushManual", &Messaging::FirebaseCloudMessagingConfigNode::pushManual);
    // Plain contracts, not services: neither names ICoreService or carries the identifying
    // attribute, and their Android classes below have no CoreService base.
    r.Interface<IFirebase>();
    r.Interface<IFirebaseRemoteConfig>();
    r.Class<AndroidFirebase>().Implements<IFirebase>();
    r.Class<AndroidFirebaseRemoteConfig>().Implements<IFirebaseRemoteConfig>();
    r.Class<FirebaseRemoteConfigHandler>().Implements<IRemoteConfigHandler>();
    // All five Firebase service interfaces and the game services one are described here, though
    // only messaging and remote configuration get their classes in this function. The others
    // follow in RegisterInAppMessaging and RegisterFirebaseLate.
    r.Interface<IFirebaseService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    r.Interface<IFirebaseRemoteConfigService>().Implements<ICoreService>().With(
        ServiceIdentifyingTypeAttribute());
    r.Interface<Messaging::IFirebaseMessagingService>().Implements<ICoreService>().With(
        ServiceIdentifyingTypeAttribute());
    r.Interface<InAppMessaging::IFirebaseInAppMessagingService>().Implements<ICoreService>().With(
        ServiceIdentifyingTypeAttribute());
    r.Interface<Crashlytics::IFirebaseCrashlyticsService>().Implements<ICoreService>().With(
        ServiceIdentifyingTypeAttribute());
    // The initialization attribute sits on the interface here; AndroidGameServicesService carries
    // none of its own.
    r.Interface<GameServices::IGameServicesService>()
        .Implements<ICoreService>()
        .With(ServiceIdentifyingTypeAttribute())
        .With(ServiceInitializationConfigurationAttribute(true));
    // Requires IFirebaseService by interface. Its class, FirebaseService, is described only in
    // RegisterFirebaseLate and in turn requires IConsentService, so the chain runs from messaging
    // through Firebase to consent.
    r.Class<Messaging::AndroidFirebaseMessagingService>()
        .Base<CoreService>()
        .Implements<Messaging::IFirebaseMessagingService>()
        .With(RequiredServicesAttribute::Of<IFirebaseService>())
        .With(ServiceInitializationConfigurationAttribute(true));
    r.Class<FirebaseRemoteConfigService>()
        .Base<CoreService>()
        .Implements<IFirebaseRemoteConfigService>()
        .With(RequiredServicesAttribute::Of<IFirebaseService>())
        .With(ServiceInitializationConfigurationAttribute(true));
}

// A group of its own, so that this service can be added after the advertisements group and before
// the metadata service. Its interface is already described in RegisterFirebaseEarly.
void RegisterInAppMessaging(Utilities::TypeRegistrar& r) {
    using namespace Firebase;
    r.SetModule("Bridges");
    r.Class<InAppMessaging::AndroidFirebaseInAppMessagingService>()
        .Base<CoreService>()
        .Implements<InAppMessaging::IFirebaseInAppMessagingService>()
        .With(RequiredServicesAttribute::Of<IFirebaseService>())
        .With(ServiceInitializationConfigurationAttribute(true));
}

// Holds the game services, Crashlytics and the Firebase service itself. They are added after the
// metadata service, so moving one into an earlier function would change its place in the order.
void RegisterFirebaseLate(Utilities::TypeRegistrar& r) {
    using namespace Firebase;
    r.SetModule("Bridges");
    r.Class<GameServices::GameServicesConfigNode>()
        .Base<ConfigNode>()
        .Field("manualAuthentication", &GameServices::GameServicesConfigNode::manualAuthentication)
        .Field("applicationId", &GameServices::GameServicesConfigNode::applicationId)
        .Field("webClientId", &GameServices::GameServicesConfigNode::webClientId);
    // Names no required service, unlike the Crashlytics class below, so it does not declare a
    // dependence on Firebase.
    r.Class<GameServices::AndroidGameServicesService>()
        .Base<CoreService>()
        .Implements<GameServices::IGameServicesService>();
    r.Class<Crashlytics::AndroidFirebaseCrashlyticsService>()
        .Base<CoreService>()
        .Implements<Crashlytics::IFirebaseCrashlyticsService>()
        .With(RequiredServicesAttribute::Of<IFirebaseService>())
        .With(ServiceInitializationConfigurationAttribute(true));
    // The other Firebase services name this one's interface as required, while it requires only
    // consent.
    r.Class<FirebaseService>()
        .Base<CoreService>()
        .Implements<IFirebaseService>()
        .With(RequiredServicesAttribute::Of<Consent::IConsentService>())
        .With(ServiceInitializationConfigurationAttribute(true));
}

// Describes the advertising identifier's settings and service, the last group to be added.
void RegisterAdvertisingId(Utilities::TypeRegistrar& r) {
    r.SetModule("Bridges");
    r.Class<AdvertisingIdConfigNode>()
        .Base<ConfigNode>()
        .Field("maskAdvertisingIdConsentValueWhenNotRequired",
               &AdvertisingIdConfigNode::maskAdvertisingIdConsentValueWhenNotRequired)
        .Field("editorAdvertisingIdConsentStatus",
               &AdvertisingIdConfigNode::editorAdvertisingIdConsentStatus);
    r.Interface<IAdvertisingIdService>().Implements<ICoreService>().With(ServiceIdentifyingTypeAttribute());
    // Abstract, so the concrete Android class below supplies the service. That class names only
    // this base and leaves the interface to be stated here.
    r.Class<AdvertisingIdService>().Abstract().Base<CoreService>().Implements<IAdvertisingIdService>();
    r.Class<AndroidAdvertisingIdService>().Base<AdvertisingIdService>().With(
        ServiceInitializationConfigurationAttribute(false));
}

}  // namespace

void EnsureBridgesTypesRegistered() {
    // The static's initializer runs once even when several threads call at the same time; the
    // others wait for it. Nothing called inside may call this function again, because re-entering
    // the initialization is undefined.
    static const bool added = [] {
        // Comes first because FirebaseService names IConsentService as a required service.
        Consent::EnsureConsentTypesRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.Firebase", &RegisterFirebaseEarly);
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.Advertisements", &RegisterAdvertisements);
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.InAppMessaging", &RegisterInAppMessaging);
        // Placed between two groups on purpose of order: the in-app messaging service precedes it,
        // and game services, Crashlytics and Firebase follow.
        Consent::EnsureMetadataServiceRegistered();
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.GameServices", &RegisterFirebaseLate);
        Utilities::ReflectionUtility::AddModule("Palvorn.Bridges.AdvertisingId", &RegisterAdvertisingId);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::AdvertisingId

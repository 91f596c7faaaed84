/*
 * Combines two sources of consent: a configured store for the statuses and the
 * advertising-identifier service for the device's answer. Reads merge the two for the advertising
 * identifier, while writes and saves go to the store alone. WaitForInitialization first waits for
 * the device, up to a time limit, and then for the store. Changes reported by the device are
 * passed on through ConsentStatusChanged.
 */
#include "services/consent/ConsentStatusController.h"

#include "engine/core/Engine.h"
#include "services/bridges/services/IAdvertisingIdService.h"
#include "services/consent/ServiceLookup.h"
#include "services/logging/Log.h"
#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::Consent {

using FilteredLogger::Log;
using Utilities::ReflectionUtility;

namespace {

// Only registered, creatable types that are stores: configuration (and so remote patches)
// names the type, and must not reach anything else.
std::shared_ptr<IConsentStatusData> CreateStore(const std::string& typeName) {
    const Utilities::Type* type =
        typeName.empty() ? nullptr : ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    const Utilities::Type* contract = Utilities::TypeOf<IConsentStatusData>();
    // The contract is checked before anything is created, so a name that resolves to an unrelated
    // type never gets an instance.
    if (!type || !contract || !ReflectionUtility::InheritsOrImplements(type, contract)) return nullptr;
    return ReflectionUtility::CreateInstance(type).Share<IConsentStatusData>();
}

}  // namespace

ConsentStatusController::ConsentStatusController(const std::string& consentStatusDataTypeName,
                                                 float advertisingIdentifierWaitSeconds)
    : advertisingIdentifierWaitSeconds_(advertisingIdentifierWaitSeconds) {
    consentStatusData_ = CreateStore(consentStatusDataTypeName);
    // Going on without a store is allowed: reads then give Unknown, writes are dropped and
    // SaveConsentStatuses answers false.
    if (!consentStatusData_)
        Log::ErrorFormat(
            "{0} could not create instance of '{1}'. Consent statuses won't be saved. Check '{2}'",
            "ConsentStatusController", consentStatusDataTypeName, "ConsentConfigNode");
    if (auto service = ServiceLookup::Get<AdvertisingId::IAdvertisingIdService>()) {
        // Assigned to a field that is locked before each use, so the controller copes with the
        // service going away first.
        advertisingIdService_ = service;
        advertisingIdSubscription_ =
            service->ConsentStatusChanged().Add([this](Consent::ConsentStatus status) {
                ConsentStatusChanged(ConsentType::AdvertisingIdentifier, status);
            });
    }
}

// The handler captures this, so it must leave the service's event before the controller is gone.
// If the service has already been destroyed there is nothing to remove it from.
ConsentStatusController::~ConsentStatusController() {
    if (auto service = advertisingIdService_.lock())
        service->ConsentStatusChanged().Remove(advertisingIdSubscription_);
}

ConsentStatus ConsentStatusController::GetConsentStatus(ConsentType consentType) const {
    if (consentType == ConsentType::AdvertisingIdentifier) {
        const auto service = advertisingIdService_.lock();
        const ConsentStatus device = service ? service->GetCachedConsentStatus() : ConsentStatus::Unknown;
        // A refusal, by the device or by the user earlier, wins over the device's permission.
        const ConsentStatus stored =
            consentStatusData_ ? consentStatusData_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
        // Device Granted with stored Denied gives Denied. Device Unknown with stored Granted gives
        // Unknown, because a stored grant can't stand in for the device's permission.
        if (device == ConsentStatus::Denied || stored == ConsentStatus::Denied) return ConsentStatus::Denied;
        return device;
    }
    return consentStatusData_ ? consentStatusData_->GetConsentStatus(consentType) : ConsentStatus::Unknown;
}

void ConsentStatusController::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
    if (consentStatusData_) consentStatusData_->SetConsentStatus(consentType, consentStatus);
}

Utilities::Task<bool> ConsentStatusController::SaveConsentStatuses() {
    if (!consentStatusData_) return Utilities::Task<bool>::FromResult(false);
    return consentStatusData_->SaveConsentStatuses();
}

// The callbacks capture the store and the completion but not this, so a wait already begun can end
// after the controller is destroyed.
Utilities::Task<> ConsentStatusController::WaitForInitialization() {
    auto done = std::make_shared<Utilities::TaskCompletionSource<>>();
    auto afterAdvertisingId = [store = consentStatusData_, done] {
        if (!store) {
            done->TrySetResult({});
            return;
        }
        // The outcome of the store's wait is not looked at, so a faulted initialization still lets
        // asks go on.
        store->WaitForInitialization().ContinueWith(
            [done](const Utilities::Task<>&) { done->TrySetResult({}); });
    };
    const auto service = advertisingIdService_.lock();
    if (!service) {
        afterAdvertisingId();
        return done->GetTask();
    }
    // One of the answer and the time limit goes on; the request itself stays pending for others.
    auto settled = std::make_shared<bool>(false);
    service->GetAdvertisingIdInfoAsync().ContinueWith(
        [settled, afterAdvertisingId](const Utilities::Task<AdvertisingId::AdvertisingIdInfo>&) {
            // The exchange returns the old value, so the first of the two callbacks goes on and
            // the second returns. With a limit of 3 s and an answer after 1 s, the timer finds the
            // flag set at 3 s and does nothing.
            if (std::exchange(*settled, true)) return;
            afterAdvertisingId();
        });
    // An answer that was already there has run its continuation by now, and then no timer is
    // started.
    if (!*settled) {
        const float seconds = advertisingIdentifierWaitSeconds_;
        StartTimer(
            [settled, afterAdvertisingId, seconds] {
                if (std::exchange(*settled, true)) return;
                Log::WarningFormat(
                    "{0} no advertising identifier answer within {1} s. Going on with '{2}' status '{3}'.",
                    "ConsentStatusController", seconds, "AdvertisingIdentifier", "Unknown");
                afterAdvertisingId();
            },
            seconds);
    }
    return done->GetTask();
}

void ConsentStatusController::StartTimer(std::function<void()> callback, float seconds) const {
    // A timer set in timer_ takes the place of the engine's clock.
    if (timer_) {
        timer_(std::move(callback), seconds);
        return;
    }
    // On the engine's own real-time clock: the engine host may not be up yet when asks start.
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    const double deadline = engine::Time::realtimeSinceStartupAsDouble() + seconds;
    // The hook's id is known only after AddFrameHook returns, yet the callback needs it to remove
    // itself; the shared integer carries it there. Zero stands for not registered.
    auto hook = std::make_shared<int>(0);
    *hook =
        e->AddFrameHook(engine::FramePhase::PostUpdate, [e, hook, deadline, callback = std::move(callback)] {
            if (engine::Time::realtimeSinceStartupAsDouble() < deadline || !*hook) return;
            // The id is set to zero as the hook is removed, so another run of the callback would
            // stop at the check above and not call back twice.
            e->RemoveFrameHook(std::exchange(*hook, 0));
            callback();
        });
}

}  // namespace Palvorn::Consent

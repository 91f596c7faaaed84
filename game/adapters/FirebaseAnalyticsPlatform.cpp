/*
 * Passes analytics calls on to the publisher core's Firebase service, converting event parameters
 * to that service's own type. Find is the guarded way to get one, as it refuses when the core is
 * not running or has no such service.
 */
#include "game/adapters/FirebaseAnalyticsPlatform.h"

#include "services/bridges/services/IFirebaseService.h"
#include "services/core/Core.h"

namespace tolvanne {

// The service must not be null, as the calls below use it unchecked.
FirebaseAnalyticsPlatform::FirebaseAnalyticsPlatform(
    std::shared_ptr<Palvorn::Firebase::IFirebaseService> service)
    : service_(std::move(service)) {}

void FirebaseAnalyticsPlatform::LogEvent(const std::string& eventName,
                                         const std::map<std::string, std::string>& parameters) {
    Palvorn::Firebase::EventParameters values;
    for (const auto& [name, value] : parameters) values.emplace(name, value);
    service_->LogEvent(eventName, values);
}

void FirebaseAnalyticsPlatform::SetUserId(const std::string& userId) {
    service_->SetUserId(userId);
}

void FirebaseAnalyticsPlatform::SetUserPropertyString(const std::string& name, const std::string& value) {
    service_->SetUserPropertyString(name, value);
}

std::shared_ptr<IAnalyticsPlatformService> FirebaseAnalyticsPlatform::Find() {
    // A core that is still initializing is accepted too.
    if (!Palvorn::Core::IsInitialized() && !Palvorn::Core::IsInitializing()) return nullptr;
    auto service = Palvorn::Core::GetService<Palvorn::Firebase::IFirebaseService>();
    if (!service) return nullptr;
    // Each call makes a new wrapper, which shares ownership of the service; two results are never
    // the same object.
    return std::make_shared<FirebaseAnalyticsPlatform>(std::move(service));
}

}  // namespace tolvanne

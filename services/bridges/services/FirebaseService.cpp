/*
 * Relays analytics calls and the core's start and stop to the platform implementation, asking the
 * wrapper for it on every call. The null checks keep callers working where the platform has none;
 * events sent then are dropped, not queued.
 */
#include "services/bridges/services/FirebaseService.h"

#include "services/bridges/native/FirebaseWrapper.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase {

// Only std::exception is caught, and the error is logged again for each call made while the
// wrapper keeps throwing.
std::shared_ptr<IFirebase> FirebaseService::Firebase() {
    try {
        return FirebaseWrapper::Firebase();
    } catch (const std::exception& e) {
        // Without a platform implementation the service's calls do nothing.
        FilteredLogger::Log::Error(e.what());
        return nullptr;
    }
}

void FirebaseService::LogEvent(const std::string& eventName) {
    if (auto f = Firebase()) f->LogEvent(eventName);
}
void FirebaseService::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    if (auto f = Firebase()) f->LogEvent(eventName, parameters);
}
void FirebaseService::LogEventOnce(const std::string& eventName) {
    if (auto f = Firebase()) f->LogEventOnce(eventName);
}
void FirebaseService::SetConsent(bool hasConsent) {
    if (auto f = Firebase()) f->SetConsent(hasConsent);
}
void FirebaseService::SetUserId(const std::string& userID) {
    if (auto f = Firebase()) f->SetUserId(userID);
}
void FirebaseService::SetUserPropertyString(const std::string& name, const std::string& propertyString) {
    if (auto f = Firebase()) f->SetUserPropertyString(name, propertyString);
}
// An empty text can mean that there is no implementation; callers can't tell that from an
// implementation that returns an empty id.
std::string FirebaseService::AppInstanceId() const {
    auto f = Firebase();
    return f ? f->AppInstanceId() : std::string();
}
void FirebaseService::SetAppInstanceId(const std::string& id) {
    if (auto f = Firebase()) f->SetAppInstanceId(id);
}
void FirebaseService::InitializeService() {
    if (auto f = Firebase()) f->Initialize();
}
void FirebaseService::DeinitializeService() {
    if (auto f = Firebase()) f->Deinitialize();
}

}  // namespace Palvorn::Firebase

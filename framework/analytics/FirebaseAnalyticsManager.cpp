/*
 * Forwards events, user ids and user properties to a service found anew through a replaceable
 * lookup function. Since no service is kept between calls, one that appears later is used from the
 * next call on.
 */
#include "framework/analytics/FirebaseAnalyticsManager.h"

namespace tolvanne {

namespace {
// A function-local static exists from its first use, so the lookup can be set even during static
// initialisation.
FirebaseAnalyticsManager::ServiceLookup& Lookup() {
    static FirebaseAnalyticsManager::ServiceLookup lookup;
    return lookup;
}
}  // namespace

void FirebaseAnalyticsManager::SetServiceLookup(ServiceLookup lookup) {
    Lookup() = std::move(lookup);
}

std::shared_ptr<IAnalyticsPlatformService> FirebaseAnalyticsManager::Service() {
    // Calling an empty std::function throws, hence the test before the call.
    return Lookup() ? Lookup()() : nullptr;
}

FirebaseAnalyticsManager::FirebaseAnalyticsManager() = default;

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName,
                                        const std::vector<AnalyticsParameter>& parameterData) {
    // Without this, parameters of the previous event would be sent with this one.
    dictionary.clear();
    // A name given twice keeps its last value: the map holds one value a name.
    for (const auto& p : parameterData) dictionary[p.parameterName] = p.parameterValue;
    if (auto service = Service()) service->LogEvent(eventName, dictionary);
}

void FirebaseAnalyticsManager::SetUserID(const std::string& UserID) {
    if (auto service = Service()) service->SetUserId(UserID);
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
    if (auto service = Service()) service->SetUserPropertyString(name, value);
}

}  // namespace tolvanne

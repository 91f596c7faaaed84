/*
 * Turns the board's and wallet's reports into events of the Firebase service. Callers reach the
 * analytics in use through Current, which creates the default on demand, and the reporting methods
 * build a parameter list that ends in Log, where it is converted and sent. SendAnalytics is the
 * one report here that consults the switches and adds the universal parameters.
 */
#include "board/economy/BoardAnalytics.h"

#include <algorithm>

#include "services/bridges/IFirebaseService.h"
#include "services/core/Core.h"

namespace tolvanne {

namespace {
std::shared_ptr<BoardAnalytics>& Slot() {
    static std::shared_ptr<BoardAnalytics> slot;
    return slot;
}
}  // namespace

// The default is made on the first call, and again on the first call after SetCurrent was given
// null. The slot shares ownership of the object, so a reference kept across SetCurrent may dangle.
BoardAnalytics& BoardAnalytics::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<AppAnalyticsBoardAnalytics>();
    return *slot;
}

void BoardAnalytics::SetCurrent(std::shared_ptr<BoardAnalytics> analytics) {
    Slot() = std::move(analytics);
}

// Only names turned off are stored, so a name that was never set counts as on.
void AppAnalyticsBoardAnalytics::SetSwitch(const std::string& switchName, bool on) {
    if (on)
        switchedOff_.erase(switchName);
    else
        switchedOff_.insert(switchName);
}

bool AppAnalyticsBoardAnalytics::IsOn(std::string_view switchName) const {
    return switchedOff_.find(switchName) == switchedOff_.end();
}

// The currency name itself is the parameter's key, with the balance as its value.
void AppAnalyticsBoardAnalytics::CurrentBalance(const std::string& currencyName, std::int64_t balance) {
    Log("current_balance", {{currencyName, balance}});
}

void AppAnalyticsBoardAnalytics::CurrencyAccrual(const std::string& currencyName, std::int32_t amount,
                                                 const std::string& source, const std::string& kind) {
    Log("currency_accrual",
        {{"currency_name", currencyName}, {"amount", amount}, {"source", source}, {"type", kind}});
}

void AppAnalyticsBoardAnalytics::SendAnalytics(const std::string& eventName, const Parameters& parameters) {
    // An event named "ad" obeys the "ads" switch; every other name obeys "custom". Returning here
    // also means no provider is called for a suppressed event.
    if (!IsOn(eventName == "ad" ? "ads" : "custom")) return;
    Parameters all;
    all.reserve(universal_.size() + parameters.size());
    // Providers run now, so the event carries their current values. Log assigns by key in list
    // order, so an event's own parameter replaces a universal one of the same name: a universal
    // "level" of 3 followed by the event's "level" of 5 is sent as 5.
    for (const auto& [name, provider] : universal_) all.emplace_back(name, provider());
    all.insert(all.end(), parameters.begin(), parameters.end());
    Log(eventName, all);
}

void AppAnalyticsBoardAnalytics::RegisterUniversalParameter(const std::string& name,
                                                            std::function<std::int64_t()> provider) {
    const bool known =
        std::any_of(universal_.begin(), universal_.end(), [&](const auto& p) { return p.first == name; });
    if (!known) universal_.emplace_back(name, std::move(provider));
}

void AppAnalyticsBoardAnalytics::LogEventTree(const std::string& eventName,
                                              const TextParameters& parameters) {
    Parameters values;
    for (const auto& [name, value] : parameters) values.emplace_back(name, value);
    Log(eventName, values);
}

void AppAnalyticsBoardAnalytics::Log(const std::string& eventName, const Parameters& parameters) const {
    // Asking for the core makes one; without a running core the report is dropped.
    if (!Palvorn::Core::IsInitialized()) return;
    const auto service = Palvorn::Core::GetService<Palvorn::Firebase::IFirebaseService>();
    if (!service) return;
    Palvorn::Firebase::EventParameters map;
    // The init-capture gives the name an alias because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [name, value] : parameters)
        std::visit([&, &key = name](const auto& v) { map[key] = v; }, value);
    service->LogEvent(eventName, map);
}

}  // namespace tolvanne

/*
 * Assembles each custom event from registered providers, application details and the caller's
 * values, then passes it to the client. The switch record is looked up first, and without it or
 * with the relevant switch off the event ends there. Registrations and the warning history share
 * one static state, while the switch record is held separately.
 */
#include "framework/analytics/DTDSendAnalytics.h"

#include <set>

#include "engine/analytics/DTDAnalytics.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

namespace tolvanne {

engine::Ref<DTDAnalyticsConfig> DTDSendAnalytics::config_;

namespace {

struct State {
    // Vectors rather than maps, so parameters go out in the order they were registered.
    std::vector<std::pair<std::string, DTDSendAnalytics::TextProvider>> universalParameters;
    std::vector<std::pair<std::string, DTDSendAnalytics::LongProvider>> universalParametersLong;
    std::set<std::string, std::less<>> warnedUnset;
    State() {
        universalParameters.reserve(8);
        universalParametersLong.reserve(8);
    }
};

State& S() {
    // Built on first use, so registration also works from another file's static initialiser.
    static State s;
    return s;
}

template <class List, class Provider>
void AddFirst(List& list, const std::string& name, Provider provider) {
    // A repeated name discards the new provider. Each list is searched separately, so one name can
    // exist as both text and 64-bit.
    for (const auto& entry : list)
        if (entry.first == name) return;
    list.emplace_back(name, std::move(provider));
}

void AddCallerValue(engine::DTDCustomEventParameters& out, const std::string& key,
                    const DTDSendAnalytics::Value& value) {
    // The case numbers are positions in the Value variant. Reordering its alternatives without
    // changing them would make std::get throw. A float has index 6 and falls to the default, so
    // its key is left out as well.
    switch (value.index()) {
        case 1:
            out.Add(key, std::get<std::string>(value));
            break;
        case 2:
            out.Add(key, static_cast<std::int64_t>(std::get<std::int32_t>(value)));
            break;
        case 3:
            out.Add(key, std::get<std::int64_t>(value));
            break;
        case 4:
            out.Add(key, std::get<double>(value));
            break;
        case 5:
            out.Add(key, std::get<bool>(value));
            break;
        default:  // none, or a kind the channel does not take
            break;
    }
}

}  // namespace

void DTDSendAnalytics::SetAnalytics(DTDAnalyticsConfig* config) {
    // Passing null while nothing is set leaves the slot open for a later call.
    if (config_) return;
    config_ = config;
}

void DTDSendAnalytics::RegisterUniversalParameter(const std::string& name, TextProvider provider) {
    AddFirst(S().universalParameters, name, std::move(provider));
}

void DTDSendAnalytics::RegisterUniversalParameter(const std::string& name, LongProvider provider) {
    AddFirst(S().universalParametersLong, name, std::move(provider));
}

std::vector<std::string> DTDSendAnalytics::UniversalParameterNames() {
    std::vector<std::string> out;
    for (const auto& entry : S().universalParameters) out.push_back(entry.first);
    for (const auto& entry : S().universalParametersLong) out.push_back(entry.first);
    return out;
}

engine::DTDCustomEventParameters DTDSendAnalytics::GetUniversalParameters() {
    const State& s = S();
    engine::DTDCustomEventParameters out;
    // The extra 8 covers the two application entries and six caller values: 3 text and 1 long
    // provider ask for 12.
    out.Reserve(s.universalParameters.size() + s.universalParametersLong.size() + 8);
    // Providers run anew for each event, so values are current. They must not register parameters
    // themselves, as that could reallocate the list being walked. An empty provider still sends
    // its name, with empty text or 0.
    for (const auto& [name, provider] : s.universalParameters)
        out.Add(name, provider ? provider() : std::string());
    for (const auto& [name, provider] : s.universalParametersLong)
        out.Add(name, provider ? provider() : std::int64_t{0});
    out.Add("app_version", engine::Application::version());
    out.Add("platform", engine::Application::platform());
    return out;
}

void DTDSendAnalytics::SendAnalytics(std::string_view eventName, const Parameters& parameters) {
    DTDAnalyticsConfig* config = config_.get();
    if (!config) {
        // Nothing says yet whether the channel is on.
        if (S().warnedUnset.insert(std::string(eventName)).second)
            engine::Debug::LogWarning("[DTDAnalytics] Event " + std::string(eventName) +
                                      " dropped: no analytics switches are set yet");
        return;
    }
    const DTDData data = config->Data();
    if (!(eventName == "ad" ? data.ads : data.custom)) return;
    // Comes after the switch test, so a dropped event runs no providers.
    engine::DTDCustomEventParameters out = GetUniversalParameters();
    for (const auto& [key, value] : parameters) AddCallerValue(out, key, value);
    engine::DTDAnalytics::CustomEvent(std::string(eventName), std::move(out));
}

void DTDSendAnalytics::Reset() {
    // Emptying the reference lets SetAnalytics accept a record again.
    config_ = nullptr;
    State& s = S();
    s.universalParameters.clear();
    s.universalParametersLong.clear();
    s.warnedUnset.clear();
}

}  // namespace tolvanne

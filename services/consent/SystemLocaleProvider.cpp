/*
 * Keeps one process-wide culture and region, which Initialize fills from Java's default Locale.
 * Until then, and after Reset, the culture is the invariant one and the region comes from the
 * engine's current culture. Region and culture are settled separately, so failing to get one still
 * leaves the other usable.
 */
#include "services/consent/SystemLocaleProvider.h"

#include <cctype>
#include <exception>

#include "engine/native/JavaClass.h"
#include "engine/native/JavaObject.h"
#include "engine/text/CultureInfo.h"
#include "services/logging/Log.h"

namespace Palvorn::Metadata {
namespace {

struct Locale {
    const engine::CultureInfo* culture = &engine::CultureInfo::Invariant();
    std::string region;
};

// The platform's current region: the country of its current culture, else none known.
std::string CurrentRegion() {
    const std::string_view name = engine::CultureInfo::Current().name();
    const auto dash = name.find('-');
    // The part after the first dash is the region, so "it-IT" gives "IT"; a name without a dash
    // gives "US".
    return dash == std::string_view::npos ? std::string("US") : std::string(name.substr(dash + 1));
}

Locale& State() {
    static Locale state{&engine::CultureInfo::Invariant(), CurrentRegion()};
    return state;
}

bool IsRegion(const std::string& code) {
    // The cast matters because isupper is undefined for negative char values.
    return code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
           std::isupper(static_cast<unsigned char>(code[1]));
}

}  // namespace

const engine::CultureInfo& SystemLocaleProvider::CultureInfo() {
    return *State().culture;
}
const std::string& SystemLocaleProvider::RegionInfo() {
    return State().region;
}

void SystemLocaleProvider::Reset() {
    State() = Locale{&engine::CultureInfo::Invariant(), CurrentRegion()};
}

void SystemLocaleProvider::Initialize() {
    engine::JavaClass localeClass("java.util.Locale");
    engine::JavaObject locale;
    try {
        locale = engine::JavaObject::From(localeClass.CallStatic("getDefault"));
    } catch (const std::exception& e) {
        FilteredLogger::Log::WarningFormat("SystemLocaleProvider could not read the default locale: {0}",
                                           e.what());
    }
    if (locale.IsNull()) {
        State().culture = &engine::CultureInfo::Current();
        State().region = CurrentRegion();
        localeClass.Dispose();
        return;
    }
    std::string country;
    try {
        country = locale.CallString("getCountry");
        // Thrown to reach the handler below, which takes the engine's region instead; country
        // itself keeps the rejected text for the culture lookup.
        if (!IsRegion(country)) throw std::runtime_error("no region '" + country + "'");
        State().region = country;
    } catch (const std::exception&) {
        State().region = CurrentRegion();
    }
    try {
        const std::string language = locale.CallString("getLanguage");
        // With "it" and "IT" this tries "it-IT", then "it". If neither is found, or the language
        // is empty, the culture set earlier stays.
        const engine::CultureInfo* culture = engine::CultureInfo::Find(language + "-" + country);
        if (!culture || language.empty())
            culture = language.empty() ? nullptr : engine::CultureInfo::Find(language);
        if (culture) State().culture = culture;
    } catch (const std::exception&) {
    }
    locale.Dispose();
    localeClass.Dispose();
}

}  // namespace Palvorn::Metadata

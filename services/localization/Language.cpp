/*
 * Finds the culture of a configured language on first use and keeps the pointer, so later calls
 * skip the search.
 */
#include "services/localization/Language.h"

namespace Palvorn::Localization {

const engine::CultureInfo& Language::CultureInfo() const {
    if (cultureInfo_) return *cultureInfo_;
    std::string cultureName = CultureInfoName();
    if (cultureName.empty()) {
        const auto& table = CultureInfos();
        // The match is exact, so "French" finds "fr-FR" while "french" finds nothing and ends at
        // the invariant culture.
        const auto it = table.find(name);
        cultureName = it == table.end() ? std::string() : it->second;
    }
    const engine::CultureInfo* found = cultureName.empty() ? nullptr : engine::CultureInfo::Find(cultureName);
    // The invariant culture is kept too, so a failed search is not repeated. Once this is set,
    // changing the name or culture name of the language has no effect on the result.
    cultureInfo_ = found ? found : &engine::CultureInfo::Invariant();
    return *cultureInfo_;
}

const std::map<std::string, std::string, std::less<>>& Language::CultureInfos() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"English", "en-US"},
        {"Arabic", "ar-SA"},
        {"ChineseSimplified", "zh-CN"},
        {"ChineseTraditional", "zh-HK"},
        {"Danish", "da-DK"},
        {"Dutch", "nl-NL"},
        {"Finnish", "fi-FI"},
        {"French", "fr-FR"},
        {"German", "de-DE"},
        {"Hindi", "hi-IN"},
        {"Indonesian", "id-ID"},
        {"Italian", "it-IT"},
        {"Japanese", "ja-JP"},
        {"Korean", "ko-KR"},
        {"Malay", "ms-MY"},
        {"Norwegian", "nb-NO"},
        {"Polish", "pl-PL"},
        {"Portuguese", "pt-PT"},
        {"Russian", "ru-RU"},
        {"Spanish", "es-ES"},
        {"Swedish", "sv-SE"},
        {"Thai", "th-TH"},
        {"Turkish", "tr-TR"},
        {"Vietnamese", "vi-VN"},
    };
    return table;
}

}  // namespace Palvorn::Localization

#pragma once
#include <map>
#include <string>
#include <string_view>

#include "services/localization/ILanguage.h"

namespace Palvorn::Localization {

// One row of the configuration's language list.
class Language : public ILanguage {
public:
    std::string name;
    bool isSupported = true;
    std::string translatedName;
    bool rightToLeft = false;
    // Empty (also when the configuration leaves it out): the identifier's row of CultureInfos.
    std::string cultureInfoName;

    const std::string& Name() const override { return name; }
    const std::string& TranslatedName() const override { return translatedName; }
    bool RightToLeft() const override { return rightToLeft; }
    const std::string& CultureInfoName() const { return cultureInfoName; }
    // Resolved once: the culture name, or by an empty one the identifier's row of CultureInfos;
    // the invariant culture when neither names a known culture.
    const engine::CultureInfo& CultureInfo() const override;

    // Language identifier to culture name.
    static const std::map<std::string, std::string, std::less<>>& CultureInfos();

private:
    mutable const engine::CultureInfo* cultureInfo_ = nullptr;
};

}  // namespace Palvorn::Localization

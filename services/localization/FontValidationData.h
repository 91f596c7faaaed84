#pragma once
#include <string>
#include <vector>

namespace Palvorn::Localization {

// What the font check found for one font.
struct FontValidationData {
    std::vector<std::string> supportedLanguage;
    std::vector<std::string> checkedLanguages;
};

}  // namespace Palvorn::Localization

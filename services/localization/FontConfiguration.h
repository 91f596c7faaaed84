#pragma once
#include <string>
#include <vector>

namespace Palvorn::Localization {

// Per font: what labels add to its line height and the languages it must not draw.
struct FontConfiguration {
    std::string fontName;
    float lineHeightOffset = 1;
    std::vector<std::string> unsupportedLanguages;
};

}  // namespace Palvorn::Localization

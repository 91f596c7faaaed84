/*
 * Gives a new section one language, English, and one font row, Arial, so that neither list starts
 * out empty.
 */
#include "services/localization/LocalizationConfigNode.h"

namespace Palvorn::Localization {

LocalizationConfigNode::LocalizationConfigNode() {
    Language english;
    english.name = "English";
    english.translatedName = "English";
    english.cultureInfoName = "en-US";
    languages.push_back(std::move(english));
    fontsConfiguration.push_back(FontConfiguration{"Arial", 0.94873f, {}});
}

}  // namespace Palvorn::Localization

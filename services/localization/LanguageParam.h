#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Palvorn::Localization {

// An event parameter naming a language.
class LanguageParam : public engine::Component {
public:
    std::string language;
};

}  // namespace Palvorn::Localization

#pragma once
#include <string>

namespace Palvorn::Localization {

struct TranslationKeyValue {
    std::string key;
    std::string value;
};

// The older name.
struct LocaleRecord : TranslationKeyValue {};

}  // namespace Palvorn::Localization

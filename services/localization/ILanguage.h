#pragma once
#include <string>

#include "engine/text/CultureInfo.h"

namespace Palvorn::Localization {

// A read-only view of a configured language.
class ILanguage {
public:
    virtual ~ILanguage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::string& TranslatedName() const = 0;
    virtual bool RightToLeft() const = 0;
    virtual const engine::CultureInfo& CultureInfo() const = 0;
};

}  // namespace Palvorn::Localization

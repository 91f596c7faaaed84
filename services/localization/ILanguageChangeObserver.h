#pragma once
#include <memory>
#include <string>

#include "services/localization/ILanguage.h"

namespace Palvorn::Localization {

class ILanguageChangeObserver {
public:
    virtual ~ILanguageChangeObserver() = default;
    virtual void OnRegisteredToLanguageChanges() = 0;
    virtual void OnUnregisteredFromLanguageChanges() = 0;
    virtual void OnLanguageChanged(const std::shared_ptr<ILanguage>& language) = 0;
    // The older form; the service calls only the one above.
    virtual void OnLanguageChanged(const std::string& language) { (void)language; }
};

}  // namespace Palvorn::Localization

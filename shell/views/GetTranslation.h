#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/services/LocalizationProxy.h"

namespace tolvanne {

// Translates labels that hold localization keys. A label whose text is no key keeps it, so a
// second pass over translated labels leaves them as they are; to translate again after a
// language change, put the keys back first (LockitKeyReset::ResetKey).
class GetTranslation : public engine::Component {
public:
    engine::Ref<LocalizationProxy> proxy;
    std::vector<engine::Ref<engine::Text>> texts;
    bool onEnable = true;
    bool refreshOnLanguageChange = true;  // editor data; labels are not refreshed on their own

    // Each label in order: its key is remembered first (LockitKeyReset on the label's object),
    // then it shows the key's translation when there is one.
    void GetTranslations();
    // The key's translation, empty when there is none.
    std::string GetSpecificTranslation(const std::string& lockit) const;
    LocalizationProxy* Proxy() const { return proxy.get(); }

    void OnEnable() override;
    std::string typeName() const override { return "GetTranslation"; }
};

}  // namespace tolvanne

/*
 * Replaces the keys held by a list of labels with their translations, and looks up single keys on
 * request. The list is worked through when the component is enabled, if onEnable is set, or on a
 * direct call.
 */
#include "shell/views/GetTranslation.h"

#include "engine/core/GameObject.h"
#include "shell/views/LockitKeyReset.h"

namespace tolvanne {

void GetTranslation::OnEnable() {
    if (onEnable) GetTranslations();
}

void GetTranslation::GetTranslations() {
    const LocalizationProxy* localization = proxy.get();
    for (const engine::Ref<engine::Text>& entry : texts) {
        engine::Text* label = entry.get();
        if (!label) continue;
        // Must come before setText, which overwrites the key. A label without this component is
        // translated too, but its key is not remembered.
        if (auto* keyReset = label->GetComponent<LockitKeyReset>(); keyReset && !keyReset->initialised)
            keyReset->Initialise();
        std::string translation;
        if (localization && localization->TryGetTranslation(label->text(), translation))
            label->setText(std::move(translation));
    }
}

std::string GetTranslation::GetSpecificTranslation(const std::string& lockit) const {
    std::string translation;
    if (const LocalizationProxy* localization = proxy.get();
        !localization || !localization->TryGetTranslation(lockit, translation))
        return {};
    return translation;
}

}  // namespace tolvanne

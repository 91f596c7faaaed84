/*
 * Passes each update of its text on to textChanged, after moving an old-style key into the text on
 * start.
 */
#include "services/localization/LocalizedTextSetter.h"

#include "services/logging/Log.h"

namespace Palvorn::Localization {

void LocalizedTextSetter::Initialize() {
    if (!localizedStringKey.empty()) {
        if (!localizedText || localizedText->Entry()->Value().empty()) {
            // Must happen before the base Initialize, which subscribes to whatever localizedText
            // points to. Clearing the key keeps a later Initialize from moving it again.
            localizedText = std::make_shared<LocalizedText>(localizedStringKey);
            localizedStringKey.clear();
        } else {
            FilteredLogger::Log::ErrorFormat(this,
                                             "LocalizedTextSetter contains legacy localization key ({0}), "
                                             "but it cannot be restored to already "
                                             "filled localizedText ({1}).",
                                             localizedStringKey, localizedText->Entry()->localizedStringKey);
        }
    }
    LocalizedTextComponent::Initialize();
}

void LocalizedTextSetter::TextUpdated() {
    // If the text is dirty, Value fires ValueUpdated and re-enters this method once, so listeners
    // may receive the same string twice.
    if (localizedText) textChanged.Invoke(localizedText->Value());
}

}  // namespace Palvorn::Localization

#pragma once
#include <string>

#include "engine/core/Event.h"
#include "services/localization/LocalizedTextComponent.h"

namespace Palvorn::Localization {

// Pushes its localized text into whatever listens on textChanged.
class LocalizedTextSetter : public LocalizedTextComponent {
public:
    engine::Event<const std::string&> textChanged;
    // A key from before the text had its own entry; moved into an empty text at start.
    std::string localizedStringKey;

    void Initialize() override;

protected:
    void TextUpdated() override;
};

// The older name.
class LocaleTextSetter : public LocalizedTextSetter {};

}  // namespace Palvorn::Localization

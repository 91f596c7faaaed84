#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {

// The drawn privacy popup: a full-screen canvas above everything, so the game under it gets no
// input. The back key shows the cancel message.
class PrivacyPopupOverlay : public Component {
public:
    static constexpr const char* ObjectName = "PrivacyPopupOverlay";
    // Builds the overlay object for the popup's texts.
    static PrivacyPopupOverlay* Create();
    void ShowCancelMessage();
    void Update() override;

private:
    Ref<Text> cancel_;
};

}  // namespace engine

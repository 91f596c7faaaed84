#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/native/NativeMessageReceiver.h"

namespace Palvorn::Consent {

// On the proxy object "core_default_pp_tos_view": takes the native popup's close message. Any
// sender may post it; only the native layer sends messages to objects by name.
class PrivacyPolicyViewController : public engine::NativeMessageReceiver {
public:
    engine::Event<> PopupClosed;
    void NativePopupClosed() { PopupClosed.Invoke(); }
    bool ReceiveNativeMessage(const std::string& methodName, const std::string& argument) override;
};

}  // namespace Palvorn::Consent

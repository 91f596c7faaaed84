/*
 * Reports the traffic of the native bridge in both directions, calls and messages, each in the
 * order the bridge lists them, together with the state of the privacy popup. DumpNative builds the
 * three parts separately and joins them at the end; message arguments pass through ShownArgument,
 * which masks the push token.
 */
#include "app/dumps/NativeDump.h"

#include "engine/native/NativeBridge.h"
#include "engine/native/PrivacyPopupClass.h"
#include "engine/push/PushMessagingClass.h"
#include "services/bridges/native/LogMasking.h"

namespace tolvanne::host {

namespace {

// The push token is a secret: like the log, the dump shows only its length.
std::string ShownArgument(const engine::NativeMessage& m) {
    // Both the object and the method name have to match before an argument is masked; other
    // messages print theirs in full. The method name is a literal, so it must stay equal to the
    // one the token message carries.
    const bool token =
        m.objectName == engine::PushMessagingClass::GameObjectName && m.methodName == "OnTokenFetchSucceeded";
    return token ? Palvorn::Firebase::MaskedValue(m.argument) : m.argument;
}

}  // namespace

nlohmann::json DumpNative() {
    using engine::PrivacyPopupClass;
    nlohmann::json calls = nlohmann::json::array();
    for (const auto& c : engine::NativeBridge::Calls())
        calls.push_back({{"frame", c.frame},
                         {"class", c.className},
                         {"method", c.method},
                         {"static", c.isStatic},
                         {"args", c.args},
                         {"outcome", c.outcome}});
    nlohmann::json messages = nlohmann::json::array();
    for (const auto& m : engine::NativeBridge::Messages())
        messages.push_back({{"frame", m.frame},
                            {"object", m.objectName},
                            {"method", m.methodName},
                            {"argument", ShownArgument(m)},
                            {"outcome", m.outcome}});
    const auto& t = PrivacyPopupClass::Shown();
    nlohmann::json popup = {{"shown", PrivacyPopupClass::IsShown()},
                            {"pausesGame", PrivacyPopupClass::PausesGame()},
                            {"cancelMessageShown", PrivacyPopupClass::CancelMessageShown()}};
    // The texts are added while the popup is shown; otherwise the key is missing, not null. They
    // form an array without keys, so readers depend on this order, from the title to the cancel
    // message.
    if (PrivacyPopupClass::IsShown())
        popup["texts"] = {t.title,
                          t.description,
                          t.termsOfServiceLabel,
                          t.privacyPolicyLabel,
                          t.acknowledgeLabel,
                          t.termsOfServiceUrl,
                          t.privacyPolicyUrl,
                          t.cancelMessage};
    return {{"calls", calls},
            {"callCount", engine::NativeBridge::CallCount()},
            {"popup", popup},
            {"messages", messages}};
}

}  // namespace tolvanne::host

/*
 * Shows a Java popup and turns its closing into consent states. Show subscribes to the native
 * proxy's PopupClosed, gathers texts and addresses, opens the popup and returns a task.
 * OnPopupClosed takes the proxy down and completes the source, after which the continuation in
 * Show builds the result. A non-null taskCompletionSource_ marks a popup as being open.
 */
#include "services/consent/PrivacyPolicyView.h"

#include <exception>

#include "engine/native/JavaClass.h"
#include "services/consent/IApplicationMetadataService.h"
#include "services/consent/PrivacyPolicyViewConfigNode.h"
#include "services/consent/PrivacyPolicyViewController.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/logging/Log.h"
#include "services/utilities/NativeProxyUtility.h"

namespace Palvorn::Consent {

using FilteredLogger::Log;
using Utilities::NativeProxyUtility;

PrivacyPolicyView::~PrivacyPolicyView() {
    if (auto* controller = controller_.get()) controller->PopupClosed.Remove(closedSubscription_);
}

Utilities::Task<ConsentViewResult> PrivacyPolicyView::Show(const std::vector<ConsentState>& consentsStates) {
    if (taskCompletionSource_)
        return Utilities::Task<ConsentViewResult>::FromResult(
            ConsentViewResult::Failed("Can't show multiple consent screens at once"));
    taskCompletionSource_ = std::make_shared<Utilities::TaskCompletionSource<bool>>();
    auto* controller = NativeProxyUtility::GetOrAddNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
    // self_ is destroyed with the view, so lock() fails from then on and neither callback reaches
    // a dead view.
    std::weak_ptr<PrivacyPolicyView*> weak = self_;
    controller_ = controller;
    // Subscribed before the popup opens, so that a quick close is not missed.
    closedSubscription_ = controller->PopupClosed.Add([weak] {
        if (const auto self = weak.lock()) (*self)->OnPopupClosed();
    });

    const auto metadata = ServiceLookup::Get<Metadata::IApplicationMetadataService>();
    const std::string privacyPolicyUrl = metadata ? metadata->GetPrivacyPolicyUrl() : std::string();
    const std::string termsOfServiceUrl = metadata ? metadata->GetTermsOfServiceUrl() : std::string();
    const auto config = ServiceLookup::Config();
    auto node = config ? config->GetDeserializedPropertyTree<PrivacyPolicyViewConfigNode>(
                             PrivacyPolicyViewConfigNode::ConfigKey)
                       : nullptr;
    // Without a configuration section the node's built-in defaults supply the texts.
    if (!node) node = std::make_shared<PrivacyPolicyViewConfigNode>();

    engine::JavaClass popup(NativeClassName);
    try {
        // A failure here is logged and the popup is still shown.
        popup.CallStatic("ConfigureTosAndPrivacyPolicyPopup", {node->pauseOrvaneWhenDisplayingPopup});
    } catch (const std::exception& e) {
        Log::ErrorFormat("PrivacyPolicyView could not configure the popup: {0}", e.what());
    }
    // No localization service in this system takes keys yet: the plain texts stand.
    if (node->useLocalizationModule && !ServiceLookup::Get<ILocalizationService>())
        Log::Error(
            "There is no Localization module in the project. Check your Privacy Policy View Config Node.");
    try {
        // The arguments are matched by position: the terms come before the privacy policy in both
        // the labels and the addresses, and swapping one pair alone would make a button open the
        // wrong page.
        popup.CallStatic("ShowTosAndPrivacyPolicyPopup",
                         {node->popupTitleText, node->popupContentText, node->termsOfServiceButtonLabelText,
                          node->privacyPolicyButtonLabelText, node->acknowledgeButtonLabelText,
                          termsOfServiceUrl, privacyPolicyUrl, node->cancelMessageText});
    } catch (const std::exception& e) {
        Log::ErrorFormat("PrivacyPolicyView could not show the popup: {0}", e.what());
    }

    // A type refused earlier stays refused: closing the popup is no new answer to it.
    const std::vector<ConsentState> received = consentsStates;
    return taskCompletionSource_->GetTask().Then<ConsentViewResult>([weak, received](const bool&) {
        // Clearing the source lets the next Show through.
        if (const auto self = weak.lock()) (*self)->taskCompletionSource_.reset();
        std::vector<ConsentState> granted;
        // Asked about Analytics (Denied) and Profiling (Unknown), this returns Denied and Granted.
        for (const auto& state : received)
            granted.emplace_back(state.Type(), state.Status() == ConsentStatus::Denied
                                                   ? ConsentStatus::Denied
                                                   : ConsentStatus::Granted);
        return ConsentViewResult(std::move(granted));
    });
}

void PrivacyPolicyView::OnPopupClosed() {
    // The proxy is taken down before the task completes, so a Show started from a continuation
    // does not have its new proxy removed here.
    if (auto* controller = controller_.get()) controller->PopupClosed.Remove(closedSubscription_);
    controller_.reset();
    NativeProxyUtility::RemoveNativeProxy<PrivacyPolicyViewController>(ProxyObjectName);
    // The local copy keeps the source alive while its continuation resets the member.
    if (const auto completion = taskCompletionSource_) completion->TrySetResult(true);
}

}  // namespace Palvorn::Consent

#include "shell/popups/PopupProxy.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

namespace {
std::vector<engine::Ref<PopupProxy>>& LaunchList() {
    static std::vector<engine::Ref<PopupProxy>> list;
    return list;
}
}  // namespace

PopupProxy::CloseAction PopupProxy::MakeClose() {
    return [self = engine::Ref<PopupProxy>(this)] {
        if (PopupProxy* p = self.get()) {
            ++p->closes_;
            p->onPopupClosed.Invoke();
        }
    };
}

PopupProxy::CloseAction PopupProxy::AddToSequence(bool forcedLast) {
    ++sequenced_;
    if (forcedLast) ++forcedLast_;
    engine::Ref<PopupProxy> self(this);
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [self] {
            if (PopupProxy* p = self.get()) p->Open();
        },
        1);
    return MakeClose();
}

PopupProxy::CloseAction PopupProxy::RegisterPopupOpenOnLaunch(std::function<void()> open) {
    preOpenActions_.push_back(std::move(open));
    if (!launchListed_) LaunchList().emplace_back(this);
    launchListed_ = true;
    return MakeClose();
}

void PopupProxy::RunLaunchOpenActions() {
    auto& list = LaunchList();
    list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<PopupProxy>& p) { return !p; }),
               list.end());
    for (const engine::Ref<PopupProxy>& p : std::vector<engine::Ref<PopupProxy>>(list))
        if (PopupProxy* popup = p.get()) popup->Open();
}

void PopupProxy::Open() {
    ++opens_;
    engine::Debug::Log("[Popups] Opening " + gameObject()->name());
    for (const auto& action : std::vector<std::function<void()>>(preOpenActions_))
        if (action) action();
}

void PopupProxy::OnDestroy() {
    auto& list = LaunchList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<PopupProxy>& p) { return !p || p.get() == this; }),
               list.end());
}

}  // namespace tolvanne

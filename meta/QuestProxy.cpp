/*
 * Holds no quest data of its own: each method passes straight through to a static member of
 * QuestController, so two proxies act on the same controller state.
 */
#include "meta/QuestProxy.h"

#include <utility>

#include "meta/QuestController.h"

namespace tolvanne {

std::vector<std::int32_t> QuestProxy::GetCurrentQuestCosts() const {
    return QuestController::GetCurrentQuestRequiredCurrencyAmount();
}

void QuestProxy::MinimizeQuestViews() {
    QuestController::MinimizeQuestViews();
}

void QuestProxy::MaximizeQuestViews() {
    QuestController::MaximizeQuestViews();
}

void QuestProxy::ShowQuestViews() const {
    QuestController::ShowQuestsViews();
}

void QuestProxy::RefreshQuestViewPositions() const {
    QuestController::RefreshQuestViewsPositions();
}

engine::ListenerToken QuestProxy::AddOnQuestDataInitializedListener(
    engine::Event<>::Function listener) const {
    // Keep the returned token: the remove method below needs it to take this listener off the same
    // event.
    return QuestController::onQuestDataInitialized.Add(std::move(listener));
}

void QuestProxy::RemoveOnQuestDataInitializedListener(engine::ListenerToken token) const {
    QuestController::onQuestDataInitialized.Remove(token);
}

}  // namespace tolvanne

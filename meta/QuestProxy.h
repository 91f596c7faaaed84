#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "meta/IQuestViewModes.h"

namespace tolvanne {

// Forwards one to one to the live quest controller, for the shell's indicator and the meta UI.
class QuestProxy : public engine::Component, public IQuestViewModes {
public:
    std::vector<std::int32_t> GetCurrentQuestCosts() const;
    void MinimizeQuestViews() override;
    void MaximizeQuestViews() override;
    void ShowQuestViews() const;
    void RefreshQuestViewPositions() const;
    engine::ListenerToken AddOnQuestDataInitializedListener(engine::Event<>::Function listener) const;
    void RemoveOnQuestDataInitializedListener(engine::ListenerToken token) const;
    std::string typeName() const override { return "QuestProxy"; }
};

}  // namespace tolvanne

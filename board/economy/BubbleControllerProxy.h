#pragma once
#include <cstdint>

#include "board/economy/BubbleController.h"
#include "engine/core/Component.h"

namespace tolvanne {

// Forwards to the scene's bubble quota; without one no bubbled copy is allowed.
class BubbleControllerProxy : public engine::Component {
public:
    bool TryWasteBubble(std::int32_t treeId) const {
        BubbleController* controller = BubbleController::Instance();
        return controller && controller->TryWasteBubble(treeId);
    }
    void LogBubbleData() const {
        if (BubbleController* controller = BubbleController::Instance()) controller->LogBubbleData();
    }
};

}  // namespace tolvanne

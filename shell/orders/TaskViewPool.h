#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "framework/utilities/pools/ObjectPool.h"
#include "shell/orders/TaskView.h"

namespace tolvanne {

// Pool of order cards; a returned card is deactivated (which ends its routines), a taken one
// activated.
class TaskViewPool : public ObjectPool<TaskView> {
public:
    void DisablePoolItem(TaskView* item) override {
        if (item) item->gameObject()->SetActive(false);
    }
    void EnablePoolItem(TaskView* item) override {
        if (item) item->gameObject()->SetActive(true);
    }
    std::string typeName() const override { return "TaskViewPool"; }
};

}  // namespace tolvanne

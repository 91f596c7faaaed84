#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

class TaskViewController;

// Holds the orders row for the scene; it has no behaviour of its own.
class TaskHintController : public engine::Component {
public:
    engine::Ref<TaskViewController> taskViewController;  // editor

    std::string typeName() const override { return "TaskHintController"; }
};

}  // namespace tolvanne

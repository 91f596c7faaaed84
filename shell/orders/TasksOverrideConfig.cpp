#include "shell/orders/TasksOverrideConfig.h"

namespace tolvanne {

bool TasksOverrideConfig::Deserialize(const std::string& text) {
    const bool taken = ScriptableConfig<TaskOverrideData>::Deserialize(text);
    // How an override would apply to a pool order is not settled: the pool keeps its values.
    return taken;
}

}  // namespace tolvanne

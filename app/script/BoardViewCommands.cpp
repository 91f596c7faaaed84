#include "app/script/BoardViewCommands.h"

#include "engine/core/Engine.h"
#include "shell/CanvasController.h"

namespace tolvanne::host {

std::string RunBoardViewCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::BoardLeave: {
            auto* engine = engine::Engine::Current();
            CanvasController* canvas = engine ? engine->FindObjectOfType<CanvasController>() : nullptr;
            if (!canvas) return "there is no game canvas (the game scene is not loaded)";
            canvas->onToMetaButtonClicked.Invoke();
            return {};
        }
        default:
            return "not a board view command";
    }
}

}  // namespace tolvanne::host

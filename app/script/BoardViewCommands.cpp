/*
 * Adds one argument-free script command that raises the leave-the-board event on the live game
 * canvas. Parsing checks just the argument count; the canvas is looked up when the command runs,
 * so the result depends on the scene at that moment.
 */
#include "app/script/BoardViewCommands.h"

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/core/Engine.h"
#include "shell/CanvasController.h"

namespace tolvanne::host {

void RegisterBoardViewCommands(ScriptRegistry& registry) {
    registry.Add(
        {"board-leave",
         {R"md(| `board-leave` | raises the game canvas's `onToMetaButtonClicked` (leaving the board for the meta screens): the board view empties the sale-undo stack and clears the selection; one frame |)md"},
         [](const ScriptLine& in, ScriptCommand&) { return in.ArgCount(0); },
         [](ScriptHost& host, const ScriptCommand& c) {
             auto* engine = engine::Engine::Current();
             CanvasController* canvas = engine ? engine->FindObjectOfType<CanvasController>() : nullptr;
             // A missing engine and a missing canvas both arrive here as null, so this one check
             // guards the event call below.
             if (!canvas)
                 return host.FrameUnless(c, "there is no game canvas (the game scene is not loaded)");
             canvas->onToMetaButtonClicked.Invoke();
             return host.FrameUnless(c, {});
         },
         nullptr});
}

}  // namespace tolvanne::host

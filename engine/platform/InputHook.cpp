/*
 * Ties Input::BeginFrame to an engine's Input phase through a hidden asset, whose presence also
 * marks that engine as already set up.
 */
#include "engine/platform/InputHook.h"

#include "engine/core/DataAsset.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace engine {
namespace {
// Owns the hook, and ends with the engine's assets.
class InputPump : public DataAsset {
public:
    void Install(Engine& e) {
        engine_ = &e;
        token_ = e.AddFrameHook(FramePhase::Input, [] { Input::BeginFrame(); });
    }
    void OnDestroyed() override {
        if (engine_ && token_) engine_->RemoveFrameHook(token_);
        // Zero means no hook is registered, so a repeated call removes nothing.
        token_ = 0;
    }

private:
    Engine* engine_ = nullptr;
    int token_ = 0;
};
}  // namespace

void InstallInput(Engine& engine) {
    if (!engine.FindAssetsOfType<InputPump>().empty()) return;
    auto* pump = engine.CreateAsset<InputPump>("InputPump");
    pump->setHideFlags(HideFlags::HideAndDontSave);
    pump->Install(engine);
}

}  // namespace engine

#include "game/scenes/TapParticlesBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticleRenderer.h"
#include "engine/world/ParticleSystem.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/SceneBuild.h"
#include "shell/effects/ParticlesController.h"
#include "shell/effects/TapParticles.h"
#include "shell/screens/CanvasControllerProxy.h"

namespace tolvanne {

namespace {

// Screen pixels: the canvas's world units. The system sits on a plain object, which follows the
// taps without the UI laying anything out again; the canvas draws it.
engine::ParticleSystem* Burst(engine::GameObject* canvas) {
    auto* layer = SceneBuild::Node(canvas, "TapParticles");
    auto* go = engine::GameObject::Create("TapParticleSystem", layer->transform());
    auto* system = go->AddComponent<engine::ParticleSystem>();
    system->playOnAwake = false;
    system->sprite = engine::Sprites::Get("ItemView/Sparkle");
    system->burstCount = 14;
    system->maxParticles = 32;
    system->duration = 0.5f;
    system->startLifetime = 0.55f;
    system->startSpeed = 320;
    system->startSize = 26;
    // One pattern for every tap: a fresh seed per play would ask the system's entropy each time.
    system->randomSeed = 20262;
    layer->AddComponent<engine::UiParticleRenderer>()->SetParticleSystem(system);
    return system;
}

}  // namespace

engine::Image* TapParticlesBuild::HomePicture() {
    auto* page = SceneBuild::FindIn<engine::RectTransform>("Home");
    if (!page) return nullptr;
    engine::Image* picture = nullptr;
    if (engine::Transform* background = page->Find("Background"))
        picture = background->gameObject()->GetComponent<engine::Image>();
    if (!picture) {
        auto* go = SceneBuild::Node(page->gameObject(), "Scenery");
        go->transform()->SetAsFirstSibling();
        picture = go->AddComponent<engine::Image>();
        picture->setRaycastTarget(false);
    }
    // See-through: the taps land on the meta map, drawn below the canvas.
    picture->setSprite(nullptr);
    picture->setColor(engine::Color{1, 1, 1, 0});
    return picture;
}

TapParticles* TapParticlesBuild::HomeScreen() {
    HomePicture();
    auto* watcher = engine::GameObject::Create("ParticlesController");
    auto* controller = watcher->AddComponent<ParticlesController>();
    controller->canvasControllerProxy = SceneBuild::FindIn<CanvasControllerProxy>("GameCanvas");

    auto* canvas = SceneBuild::Node(nullptr, "TapParticlesCanvas");
    SceneBuild::RootCanvas(canvas, kSortingOrder);
    auto* tap = canvas->AddComponent<TapParticles>();
    tap->vibrationsConfig = GameAssets::Vibrations();
    tap->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    tap->tapParticleSystem = Burst(canvas);
    // A little lighter than the picture, so the sparks stand out from what they are tinted by.
    tap->multiplicationColor = engine::Color{1.25f, 1.25f, 1.25f, 1};
    return tap;
}

}  // namespace tolvanne

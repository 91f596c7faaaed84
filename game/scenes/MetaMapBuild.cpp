/*
 * Builds the meta map in two steps: Controller() makes the model with its proxies, then View()
 * takes that model and makes the camera, segment parent, level-up effects, character pool and view
 * controller. Backgrounds, separators, buildings and the character are handed over as templates,
 * recipes that run when an instance is needed. The view's object stays inactive until its fields
 * and the slot grid are in place. The canvas, vibration and sound objects are looked up by name,
 * so they have to be built earlier.
 */
#include "game/scenes/MetaMapBuild.h"

#include <string>

#include "board/economy/ExperienceProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/SceneBuild.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapCharacter.h"
#include "meta/MetaMapCharacterPooler.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapProxy.h"
#include "meta/MetaMapSlot.h"
#include "meta/MetaMapViewController.h"
#include "meta/MetaMapViewProxy.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTriggerProxy.h"

namespace tolvanne {

namespace {

// The open land of a map without a background picture.
constexpr engine::Color kLand{0.55f, 0.78f, 0.62f, 1};
constexpr engine::Color kBubble{1, 1, 1, 0.95f};
constexpr engine::Color kInk{0.2f, 0.16f, 0.12f, 1};
// World units per canvas unit of the character's canvas.
constexpr float kCharacterCanvasScale = 0.005f;

// The renderer is left without a sprite: the picture has to be set on the instance, and until then
// the camera's land colour shows.
engine::Template Background() {
    return {"MapBackground", [](engine::GameObject& root) { root.AddComponent<engine::SpriteRenderer>(); }};
}

// An empty object: it fills the view's separator field without drawing anything.
engine::Template Separator() {
    return {"MapSeparator", [](engine::GameObject&) {}};
}

// The settings are fetched when the recipe runs, so that happens again for each building made. The
// sprite is left for the instance to receive.
engine::Template Building() {
    return {"MetaMapBuilding", [](engine::GameObject& root) {
                auto* building = root.AddComponent<MetaMapBuilding>();
                building->settings = GameAssets::GameplaySettings();
                building->mainSprite = root.AddComponent<engine::SpriteRenderer>();
            }};
}

// The character is made of UI parts on a world-space canvas, so it stands on the map and passes
// through the camera's view with it, yet can use a text label and a button.
engine::Template Character() {
    return {"MetaMapCharacter", [](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                auto* canvas = root.AddComponent<engine::Canvas>();
                canvas->setRenderMode(engine::RenderMode::WorldSpace);
                canvas->setSortingOrder(MetaMapBuild::kCharacterCanvasOrder);
                rect->setSizeDelta({220, 240});
                // Canvas units become world units here: 220 by 240 at 0.005 gives a character 1.1
                // wide and 1.2 high. Children shrink with it, so the 460 by 200 bubble measures
                // 2.3 by 1.
                root.transform()->setLocalScale({kCharacterCanvasScale, kCharacterCanvasScale, 1});
                auto* figure = SceneBuild::Node(&root, "Figure");
                auto* picture = figure->AddComponent<engine::Image>();
                picture->setSprite(engine::Sprites::Get("Characters/character_captain"));
                picture->setPreserveAspect(true);
                // The figure lets the pointer through, which leaves the bubble as the part to
                // press.
                picture->setRaycastTarget(false);

                // Hung from the middle of the top edge. At 460 it is wider than the 220 of the
                // canvas and reaches 120 units past it on either side.
                auto* bubble = SceneBuild::Anchored(&root, "SpeechBubble", {0.5f, 1}, {460, 200}, {0, 175});
                SceneBuild::Panel(bubble, kBubble);
                auto* label =
                    SceneBuild::Label(SceneBuild::Node(bubble, "Text", {0.05f, 0.05f}, {0.95f, 0.95f}), "",
                                      34, kInk, engine::TextAnchor::MiddleCenter);
                auto* button = bubble->AddComponent<engine::Button>();

                auto* character = root.AddComponent<MetaMapCharacter>();
                // The bubble has no canvas of its own, so both fields name the same one, and a
                // change made through either affects figure and bubble together.
                character->mainCanvas = canvas;
                character->speechBubbleCanvas = canvas;
                character->speechBubble = bubble;
                character->speechBubbleRectTransform = SceneBuild::RectOf(bubble);
                character->textLabel = label;
                character->speechBubbleButton = button;
                // Must be the width that SlotGrid uses, because slots are stored row by row and a
                // place in that list depends on it.
                character->gridWidth = MetaMapBuild::kGridWidth;
            }};
}

// Makes one particle system per table row under the given parent and returns them in table order,
// each with its layered flag. The order matters, since the last entry has a special role.
std::vector<MetaMapViewController::VFXEntity> LevelUpEffects(engine::Transform* parent) {
    std::vector<MetaMapViewController::VFXEntity> effects;
    struct Look {
        const char* sprite;
        int burst;
        float size;
        bool layered;
    };
    // The last entry is the level-up's own list end: it stays unplayed.
    for (const Look& look :
         {Look{"ItemView/Sparkle", 24, 0.22f, true}, Look{"ItemView/Sparkle", 10, 0.4f, false},
          Look{"ItemView/Sparkle", 0, 0.1f, false}}) {
        auto* go = engine::GameObject::Create("LevelUpVFX", parent);
        auto* system = go->AddComponent<engine::ParticleSystem>();
        system->playOnAwake = false;
        system->sprite = engine::Sprites::Get(look.sprite);
        system->burstCount = look.burst;
        system->maxParticles = 48;
        system->duration = 0.6f;
        // At a speed of 1.6 for 0.7 seconds a spark gets about 1.1 world units away from its
        // start, if nothing slows it.
        system->startLifetime = 0.7f;
        system->startSpeed = 1.6f;
        system->startSize = look.size;
        // A fixed seed makes the scatter of sparks repeat from one run to the next.
        system->randomSeed = 4511;
        // Made enabled, it would play once where it stands.
        system->Stop(true);
        effects.push_back({system, look.layered});
    }
    return effects;
}

// Road cells along the character's path, the rest plain; none draws a picture.
void SlotGrid(MetaMapViewController* view, engine::Transform* map0, const std::vector<Vector2i>& path) {
    auto* parent = engine::GameObject::Create("SlotGrid", map0);
    const engine::Vector3 origin{-1.6f, -4.2f, 0};
    view->grid.reserve(400);
    // Tells whether a cell lies on a leg between two neighbouring waypoints, ends included. For a
    // leg from (2, 4) to (2, 1), cell (2, 3) passes because x matches and 3 is between 1 and 4,
    // while (3, 3) fails. Taking min and max makes the leg's direction irrelevant.
    auto onPath = [&](std::int32_t x, std::int32_t y) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            // The remainder joins the last waypoint back to the first, so the path is a closed
            // loop. An empty path never enters the loop, and its grid has no road cells.
            const Vector2i a = path[i], b = path[(i + 1) % path.size()];
            const bool vertical =
                a.x == b.x && x == a.x && y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
            // A leg has to run straight along x or y. A diagonal one fits neither test and marks
            // no cells.
            const bool horizontal =
                a.y == b.y && y == a.y && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x);
            if (vertical || horizontal) return true;
        }
        return false;
    };
    // Rows are the outer loop, so slot (x, y) lands at index y * kGridWidth + x of an empty grid;
    // (2, 1) is at kGridWidth + 2. Swapping the loops would change that order.
    for (std::int32_t y = 0; y < MetaMapBuild::kGridRows; ++y)
        for (std::int32_t x = 0; x < MetaMapBuild::kGridWidth; ++x) {
            auto* go = engine::GameObject::Create("Slot_" + std::to_string(x) + "_" + std::to_string(y),
                                                  parent->transform());
            // Cell (0, 0) sits at the origin, and x and y grow from there in steps of kSlotSize.
            // Positions are relative to the map segment, so the grid moves along with it.
            go->transform()->setLocalPosition({origin.x + MetaMapBuild::kSlotSize * static_cast<float>(x),
                                               origin.y + MetaMapBuild::kSlotSize * static_cast<float>(y),
                                               0});
            auto* slot = go->AddComponent<MetaMapSlot>();
            slot->sprite = go->AddComponent<engine::SpriteRenderer>();
            slot->Initialize(x, y, onPath(x, y));
            view->grid.emplace_back(slot);
        }
}

}  // namespace

// Makes the model half. Call it before View(), which needs the returned pointer.
MetaMapController* MetaMapBuild::Controller() {
    auto* go = engine::GameObject::Create("MetaMapController");
    auto* controller = go->AddComponent<MetaMapController>();
    controller->analyticsConfig = GameAssets::DTDAnalytics();
    controller->settings = GameAssets::GameplaySettings();
    controller->inventoryProxy = go->AddComponent<InventoryProxy>();
    controller->experienceProxy = go->AddComponent<ExperienceProxy>();
    // The save proxy comes from GameSaveModules with a module name, whereas the proxies around it
    // are plain components added to this object.
    controller->saveLoadProxy = GameSaveModules::Attach(go, "MetaMapController");
    controller->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    go->AddComponent<MetaMapProxy>();
    return controller;
}

// Stores the model pointer as given, so the model has to exist first and live as long as the view
// uses it.
MetaMapViewController* MetaMapBuild::View(MetaMapController* model) {
    auto* cameraObject = engine::GameObject::Create("MetaMapCamera");
    cameraObject->transform()->setPosition({0, 0, MetaMapViewController::kCameraZ});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->backgroundColor = kLand;

    // Segments, effects and the pool are root objects rather than children of the view's object,
    // so they stay active while that one is switched off below.
    auto* go = engine::GameObject::Create("MetaMapViewController");
    auto* segments = engine::GameObject::Create("MapSegments");
    auto* effects = engine::GameObject::Create("MetaMapVFX");
    auto* pool = engine::GameObject::Create("MetaMapCharacterPooler");
    auto* pooler = pool->AddComponent<MetaMapCharacterPooler>();
    pooler->itemTemplate = Character();
    pooler->poolParent = pool->transform();
    pooler->setInitialPoolSize(1);

    // Components on an inactive object wait for its activation: the fields go in first.
    go->SetActive(false);
    auto* view = go->AddComponent<MetaMapViewController>();
    view->mainCamera = camera;
    view->settings = GameAssets::GameplaySettings();
    view->controller = model;
    view->canvasController = SceneBuild::FindIn<CanvasControllerProxy>("GameCanvas");
    view->mapSegmentsParent = segments->transform();
    view->mapSeparator = Separator();
    view->buildingPrefab = Building();
    view->mapBackgroundPrefab = Background();
    view->levelUpVFX = LevelUpEffects(effects->transform());
    view->characterPooler = pooler;
    view->localizationProxy = go->AddComponent<LocalizationProxy>();
    view->inventoryProxy = go->AddComponent<InventoryProxy>();
    view->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    view->sfxProxy = SceneBuild::FindIn<SFXProxy>("SFXController");
    view->buildingSounds = engine::AudioClip::Load("Spawn");
    view->questComplete = engine::AudioClip::Load("TaskComplete");
    // The finger carries the map: one world unit per world unit of pointer movement.
    view->dragSpeed = 1;
    // The drag range spans three segment heights plus 5.338262 + 1.338262 = 6.676524 world units.
    view->minDragY = -1.338262f;
    view->maxDragY = 3 * MetaMapViewController::kSegmentHeight + 5.338262f;
    view->cameraStandardSize = 5;
    view->mapBackgroundHeight = MetaMapViewController::kSegmentHeight;
    view->scrollAnimationTimeInSeconds = 1.2f;
    view->snapAnimationTimeInSeconds = 0.6f;
    view->zoomInAnimationTimeInSeconds = 0.5f;
    // The tutorial view is closer: size 3.5 against the standard 5 shows 70 percent of the usual
    // height. The character's place at y -2.2 is 1.2 below this centre, well inside that view.
    view->cameraTutorialPosition = {0, -1.0f, MetaMapViewController::kCameraZ};
    view->cameraTutorialSize = 3.5f;
    view->tutorialCharacterPosition = {-0.6f, -2.2f, 0};
    view->tutorialSpeechBubbleScaleModifier = 1;
    // The home screen is optional here; without it the group field is left unset. A canvas group
    // already on it is reused, so the object does not end up with a second one.
    if (auto* home = SceneBuild::FindIn<engine::RectTransform>("Home")) {
        auto* group = home->gameObject()->GetComponent<engine::CanvasGroup>();
        view->sceenHomeCanvasGroup = group ? group : home->gameObject()->AddComponent<engine::CanvasGroup>();
    }
    go->AddComponent<MetaMapViewProxy>();
    go->AddComponent<TutorialClientProxy>()->id = kTutorialId;
    go->AddComponent<TutorialTriggerProxy>()->id = kTutorialId;

    // The grid lies on the first map's segment; the segment is made here so the grid has a home.
    auto* map0 = engine::GameObject::Create("Map_0", segments->transform());
    view->mapSegment.emplace_back(map0->transform());
    // The road cells come from the character's own default path, so the marked road and the walk
    // share one source.
    SlotGrid(view, map0->transform(), MetaMapCharacter::DefaultPath());
    // Comes last: this wakes the view, which by now has its fields, its first segment and the
    // filled grid.
    go->SetActive(true);
    return view;
}

}  // namespace tolvanne

/*
 * Builds the column of maps from the settings and the model, then moves one camera over it by
 * dragging and by routines that snap, scroll and zoom. Awake wires the events, and the model's
 * data load leads to PlaceMaps, which fills the buildings in map order so that a map's offset plus
 * an index finds a view later. The camera routines share motion_, and each new one stops the one
 * before. scrollingUnlocked and isZoomedInToBuilding decide whether a drag or a snap may move the
 * camera. The tutorial reaches the map through tables of named procedures, with its listeners held
 * in joined_ until they leave.
 */
#include "meta/MetaMapViewController.h"

#include <algorithm>
#include <cmath>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/utilities/UiUtilities.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapCharacter.h"
#include "meta/MetaMapCharacterPooler.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapSlot.h"
#include "meta/MetaMapUIController.h"
#include "shell/screens/CanvasControllerProxy.h"

namespace tolvanne {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// t is not limited here: the camera routines clamp it first, so a late frame can't carry the
// camera past its target.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

// Counts as 0 without settings, which makes the range checks built on it refuse every map id.
std::int32_t MetaMapViewController::MapCount() const {
    GameplayConfigurableSettings* s = settings.get();
    return s ? static_cast<std::int32_t>(s->Map().size()) : 0;
}

// Takes the global id, not the index within a map. Null comes back for an id out of range, and
// also for a slot that PlaceMaps left empty, so callers must check it.
MetaMapBuilding* MetaMapViewController::GetBuilding(std::int32_t buildingID) const {
    if (buildingID < 0 || buildingID >= static_cast<std::int32_t>(buildings.size())) return nullptr;
    return buildings[static_cast<std::size_t>(buildingID)].get();
}

// The newest view wins: an older live one loses its whole game object, and instance() answers with
// this one from here on.
void MetaMapViewController::Awake() {
    if (MetaMapViewController* other = instance_.get(); other && other != this)
        engine::Object::Destroy(other->gameObject());
    instance_ = this;
    if (MetaMapCharacterPooler* pool = characterPooler.get()) pool->Initialize();
    if (MetaMapController* model = controller.get()) {
        levelIncremented_ = model->onBuildingLevelIncremented.Subscribe(
            this, &MetaMapViewController::OnBuildingLevelIncremented);
        // Leaving the building mode is the home layout; the UI may be wired after this view wakes.
        hideBuildingMode_ = model->onHideBuildingMode.Subscribe([this] {
            if (MetaMapUIController* ui = UIcontroller.get()) ui->ShowHome(false);
        });
        dataLoaded_ = model->onMetaMapDataLoaded.Subscribe([this] {
            // Placed once: a later load (the game's last batch done) leaves the map as it is.
            if (placed_) return;
            PlaceMaps();
        });
    }
    transitionEnded_ = CanvasControllerProxy::onTransitionBtweenMetaAndBoardEnded.Subscribe([this] {
        if (MetaMapCharacter* character = tutorialCharacter.get()) character->AnimatedHide();
    });
    // The token is kept because OnDestroy needs it to remove this listener from the canvas.
    if (const CanvasControllerProxy* canvas = canvasController.get())
        toMetaClicked_ = canvas->AddOnToMetaButtonClickedListener([this] { showScaleUpAnimation = true; });
    // Every custom event carries the map the player works on.
    DTDSendAnalytics::RegisterUniversalParameter(DTDSendAnalytics::Key(EventKeys::map_id), [] {
        // Looked up at each call and not captured: OnDestroy doesn't undo this registration, so
        // the function can outlive the view. It reports 0 when no view is left.
        const MetaMapViewController* view = instance();
        return static_cast<std::int64_t>(view ? view->currentFurthestMap : 0);
    });
}

void MetaMapViewController::OnDestroy() {
    // When a newer view has replaced this one, instance_ already points to it and must not be
    // cleared.
    if (instance_.get() == this) instance_ = nullptr;
    levelIncremented_.Release();
    hideBuildingMode_.Release();
    dataLoaded_.Release();
    transitionEnded_.Release();
    hideCharacterOnTransition_.Release();
    if (const CanvasControllerProxy* canvas = canvasController.get())
        canvas->RemoveOnToMetaButtonClickedListener(toMetaClicked_);
    // Each entry owns its subscription, so clearing the list also cuts the tutorial's listeners
    // off.
    joined_.clear();
}

// PlaceMaps makes the same call, so the data may load before or after Start. EnsureSegments can
// run twice without making anything double.
void MetaMapViewController::Start() {
    EnsureSegments();
}

// One segment per map, and a separator halfway up to the next.
void MetaMapViewController::EnsureSegments() {
    // Stands in for the list when no settings are wired, so the loop below does nothing.
    static const GameplayConfigurableSettings::Maps none;
    const auto& list = settings ? settings.get()->Map() : none;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Grows the list without shrinking it. Segments already set are kept and only moved, and
        // the gaps are filled with new objects.
        if (i >= mapSegment.size() || !mapSegment[i]) mapSegment.resize(std::max(mapSegment.size(), i + 1));
        if (!mapSegment[i])
            mapSegment[i] =
                engine::GameObject::Create("Map_" + std::to_string(i), mapSegmentsParent.get())->transform();
        // A map without a config still gets its segment, with no offset, so that the indices of
        // segments and maps stay equal.
        const engine::Vector2 offset = list[i] ? list[i]->mapPosOffset : engine::Vector2{};
        // With an offset of 0.5, map 2 sits at 20.5 and its separator at 25.5.
        const float y = offset.y + kSegmentHeight * static_cast<float>(i);
        mapSegment[i]->setPosition({offset.x, y, 0});
        // separators_ counts the maps already dealt with, so a second call moves the segments but
        // adds no second separator. A map counts as done even if the template is not set.
        if (i < separators_) continue;
        separators_ = i + 1;
        if (mapSeparator.build)
            if (engine::GameObject* separator = engine::Instantiate(mapSeparator, mapSegmentsParent.get()))
                separator->transform()->setPosition({offset.x, y + kSegmentHeight / 2, 0});
    }
}

// Runs once, when the model has its data, since the building levels and the furthest map are read
// from it. The order matters: segments first as parents, then backgrounds and buildings, then the
// camera, and the event last.
void MetaMapViewController::PlaceMaps() {
    placed_ = true;
    dataLoaded_.Release();
    EnsureSegments();
    MetaMapController* model = controller.get();
    const auto& maps = settings.get()->Map();
    for (std::size_t m = 0; m < maps.size() && m < mapSegment.size(); ++m) {
        engine::Transform* segment = mapSegment[m].get();
        const MapConfig* map = maps[m].get();
        if (!segment || !map) continue;
        if (engine::GameObject* bg = engine::Instantiate(mapBackgroundPrefab, segment)) {
            bg->transform()->setLocalPosition({0, 0, 0});
            if (auto* renderer = bg->GetComponentInChildren<engine::SpriteRenderer>(true)) {
                renderer->sprite = map->mapSprite;
                renderer->sortingOrder = MAP_BACKGROUND_SORTING_LAYER;
                const float height = renderer->spriteSize().y;
                // Both axes take the same factor, so the picture keeps its proportions: a wanted
                // height of 12 and a sprite 8 high give 1.5. The check on the sprite's height
                // avoids a division by zero.
                if (mapBackgroundHeight > 0 && height > 0) {
                    const float k = mapBackgroundHeight / height;
                    bg->transform()->setLocalScale({k, k, 1});
                }
                mapBackgrounds.emplace_back(renderer);
            }
        }
        const auto mapId = static_cast<std::int32_t>(m);
        for (std::int32_t b = 0; b < map->BuildingCount(); ++b) {
            const engine::Vector3 base = segment->position();
            const engine::Vector2 at = map->Building(b)->position;
            // The config's position is relative to the segment, so a map's offset moves its
            // buildings along with it.
            const engine::Vector3 world{base.x + at.x, base.y + at.y, 0};
            engine::GameObject* go = engine::Instantiate(buildingPrefab, segment);
            auto* building = go ? go->GetComponentInChildren<MetaMapBuilding>(true) : nullptr;
            if (!building) {
                engine::Debug::LogError("[MetaMapViewController] The building template has no building",
                                        this);
                // The empty slot keeps the later ids in step. With 3 buildings on map 0, building
                // 1 of map 1 must land at index 4 even if an earlier one failed.
                buildings.emplace_back();
                continue;
            }
            go->transform()->setPosition(world);
            const std::int32_t level = model ? model->GetBuildingLevel(mapId, b) : 0;
            const std::int32_t style = model ? model->GetBuildingStyle(mapId, b) : 0;
            // A negative level or style is shown as 0. The drawing order comes from the world
            // height, so it runs on across the maps.
            building->Initialize(mapId, b, std::max(level, 0), std::max(style, 0), SortingOrderAt(world.y),
                                 levelUpVFX);
            buildings.emplace_back(building);
        }
    }
    showScaleUpAnimation = true;
    if (engine::Camera* camera = mainCamera.get()) camera->orthographicSize = cameraStandardSize;

    // Counts the finished maps from the bottom and stops at the first with open quests or with
    // none defined. With 10 of 10 done on map 0 and 4 of 12 on map 1, the furthest is 1.
    std::int32_t furthest = 0;
    if (model)
        while (furthest < MapCount() && model->GetQuestCountOnMap(furthest) > 0 &&
               model->GetCompletedQuestsCountOnMap(furthest) >= model->GetQuestCountOnMap(furthest))
            ++furthest;
    // With all of 3 maps finished the count is 3, one past the end, and becomes 2. With no maps
    // the upper limit is held at 0, so the range stays valid.
    furthest = std::clamp(furthest, 0, std::max(MapCount() - 1, 0));
    currentFurthestMap = currentlyVisibleMap = furthest;
    scrollingUnlocked = furthest > 0;

    if (IsTutorialCameraPending())
        SetTutorialCamera();
    else
        SetCamera({0, kSegmentHeight * static_cast<float>(currentFurthestMap), kCameraZ}, cameraStandardSize);
    // Raised last, so listeners find the buildings, the furthest map and the camera already set.
    onMetaMapsInitialized.Invoke();
}

int MetaMapViewController::SortingOrderAt(float y) {
    // Height 0 gives -100 and height 2 gives -120, so the higher building goes behind. The result
    // is never positive, and ceil puts heights within the same tenth of a unit on one order.
    const auto o = static_cast<int>(std::ceil((static_cast<double>(y) + 10.0) * 10.0));
    return o >= 0 ? -o : o;
}

bool MetaMapViewController::IsTutorialCameraPending() {
    MetaMapController* model = controller.get();
    if (!model || MapCount() == 0) return false;
    // Goes by the completed quests of map 0, not by the building's level: with a maximum level of
    // 4, the tutorial camera holds for 0 to 3 quests.
    return model->GetCompletedQuestsCountOnMap(0) < model->GetBuildingMaxLevel(0, 0);
}

engine::Vector3 MetaMapViewController::CameraPosition() const {
    const engine::Camera* camera = mainCamera.get();
    return camera ? camera->transform()->position() : engine::Vector3{};
}

// Does nothing without a camera, so the size of 0 that the routines pass in that case is never
// used.
void MetaMapViewController::SetCamera(engine::Vector3 position, float size) {
    if (engine::Camera* camera = mainCamera.get()) {
        camera->transform()->setPosition(position);
        camera->orthographicSize = size;
    }
}

void MetaMapViewController::SetTutorialCamera() {
    SetCamera(cameraTutorialPosition, cameraTutorialSize);
}

void MetaMapViewController::SetScrollingEnabled(bool enabled) {
    // Enabling has no effect while the first map is the furthest, as there is no other map to drag
    // to yet.
    scrollingUnlocked = enabled && currentFurthestMap > 0;
}

void MetaMapViewController::Update() {
    Drag();
}

// Handles one frame of dragging. The release is looked at before the lock and the page check, so a
// drag can't stay open while either of them keeps the map still.
void MetaMapViewController::Drag() {
    const bool held = engine::Input::GetMouseButton(0);
    // A release ends the drag: the next press starts from its own point or moves nothing.
    if (!held && !engine::Input::GetMouseButtonDown(0)) scrolling = false;
    if (!scrollingUnlocked) return;
    // The map shows on the Home page of the meta side only.
    if (const CanvasControllerProxy* canvas = canvasController.get();
        canvas && (canvas->CurrentlyOnBoard() || canvas->CurrentOpenedMetaScreenId() != MetaScreenId::Home))
        return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        scrolling = false;
        // Only a touch that began in this frame and off the UI starts a drag. A press on a button
        // leaves scrolling false, and holding it then moves nothing.
        if (isScrollingBetweenMapsEnabled && engine::Input::touchCount() > 0 &&
            engine::Input::GetTouch(0).phase == engine::TouchPhase::Began &&
            !UiUtilities::IsPointerOverUIElement(engine::Input::GetTouch(0).position)) {
            dragOrigin = {pointer.x, pointer.y, 0};
            scrolling = true;
        }
        // The frame of the press only sets the origin; movement is measured from the next one.
        return;
    }
    if (!held || !scrolling) return;
    const float d = isScrollingBetweenMapsEnabled ? pointer.y - dragOrigin.y : 0;
    if (engine::Camera* camera = mainCamera.get()) {
        engine::Vector3 at = camera->transform()->position();
        // The camera moves against the finger, so the map follows it. At 100 pixels per unit and a
        // dragSpeed of 2, a finger going up 50 pixels lowers the camera by 1 unit.
        if (!isZoomedInToBuilding) at.y -= d * dragSpeed / camera->pixelsPerUnit();
        at.y = std::clamp(at.y, minDragY, maxDragY);
        camera->transform()->setPosition(at);
    }
    // The origin follows the pointer, so each frame adds only its own movement. Without this the
    // whole distance would be applied again every frame.
    dragOrigin = {pointer.x, pointer.y, 0};
}

// Refuses silently during the tutorial camera and with a warning for an unknown map. The id is
// checked against the number of maps, not against the furthest one reached.
void MetaMapViewController::CenterOnMap(std::int32_t id) {
    if (IsTutorialCameraPending()) return;
    if (id < 0 || id >= MapCount()) {
        engine::Debug::LogWarning("[MetaMapViewController] No map " + std::to_string(id) + " to center on",
                                  this);
        return;
    }
    // Two routines at once would both set the camera each frame, so the running one gives way.
    if (motion_.running()) StopRoutine(motion_);
    motion_ = StartRoutine(Snap(id));
}

// Glides from wherever the camera is to the map's centre, keeping its size. A zoom that begins
// meanwhile cancels it: ZoomInToBuilding can return without stopping the routine, so the flag has
// to be watched here.
engine::Routine MetaMapViewController::Snap(std::int32_t id) {
    scrollingUnlocked = false;
    if (CanvasControllerProxy* canvas = canvasController.get()) canvas->BottomPanelUnlock(false);
    const engine::Vector3 start = CameraPosition();
    const engine::Vector3 target{0, kSegmentHeight * static_cast<float>(id), kCameraZ};
    float progress = 0;
    while (progress < 1 && !isZoomedInToBuilding) {
        co_await engine::Wait::NextFrame{};
        // Progress is the share of the time passed: at 0.5 seconds, a frame of 0.05 adds 0.1. The
        // lower limit avoids a division by zero, and a time of 0 ends the motion on the first
        // frame.
        progress += engine::Time::deltaTime() / std::max(snapAnimationTimeInSeconds, 0.0001f);
        // The zoom may have begun during the wait, so the flag is read again before the camera is
        // touched.
        if (isZoomedInToBuilding) break;
        SetCamera(Lerp(start, target, Clamp01(progress)), mainCamera ? mainCamera->orthographicSize : 0);
    }
    // A cancelled snap leaves the visible map and the scrolling lock as they are, because they now
    // belong to the zoom.
    if (!isZoomedInToBuilding) {
        currentlyVisibleMap = id;
        SetCamera(target, mainCamera ? mainCamera->orthographicSize : 0);
        scrollingUnlocked = true;
    }
    if (CanvasControllerProxy* canvas = canvasController.get()) canvas->BottomPanelUnlock(true);
}

void MetaMapViewController::ScrollToNextMap() {
    // With 3 maps and a furthest of 2 there is nowhere to go. The furthest map itself changes only
    // at the end of Scroll.
    if (currentFurthestMap + 1 >= MapCount()) {
        engine::Debug::LogWarning("[MetaMapViewController] No map after the furthest to scroll to", this);
        return;
    }
    if (motion_.running()) StopRoutine(motion_);
    motion_ = StartRoutine(Scroll(currentFurthestMap));
}

engine::Routine MetaMapViewController::Scroll(std::int32_t from) {
    if (CanvasControllerProxy* canvas = canvasController.get()) canvas->BottomPanelUnlock(false);
    if (MetaMapController* model = controller.get()) model->ShowHome();
    scrollingUnlocked = false;
    // Starts at the centre of the map being left, not at the camera's own place, so an earlier
    // drag doesn't change the path.
    const engine::Vector3 start{0, kSegmentHeight * static_cast<float>(from), kCameraZ};
    const engine::Vector3 target{0, kSegmentHeight * static_cast<float>(from + 1), kCameraZ};
    float progress = 0;
    while (progress < 1) {
        // The lock is static, so it is shared beyond this view. It is raised before the first wait
        // and set again each frame until the scroll has ended.
        BuildModeLock = true;
        co_await engine::Wait::NextFrame{};
        progress += engine::Time::deltaTime() / std::max(scrollAnimationTimeInSeconds, 0.0001f);
        SetCamera(Lerp(start, target, Clamp01(progress)), mainCamera ? mainCamera->orthographicSize : 0);
    }
    // Both indices move on only when the scroll is complete; a routine stopped halfway leaves the
    // old map as the furthest.
    currentlyVisibleMap = currentFurthestMap = from + 1;
    SetCamera(target, mainCamera ? mainCamera->orthographicSize : 0);
    scrollingUnlocked = true;
    if (CanvasControllerProxy* canvas = canvasController.get()) canvas->BottomPanelUnlock(true);
    // Lowered last, when the camera, the indices and the bottom panel are already in their final
    // state.
    BuildModeLock = false;
}

void MetaMapViewController::ZoomInToBuilding(std::int32_t map, std::int32_t buildingID) {
    MetaMapController* model = controller.get();
    // Without a model the id is -1, which GetBuilding turns into null, and the warning below
    // follows.
    const std::int32_t global = model ? model->GetBuildingIDOffsetForMap(map) + buildingID : -1;
    const MapConfig* config =
        map >= 0 && map < MapCount() ? settings.get()->Map()[static_cast<std::size_t>(map)].get() : nullptr;
    // The index is checked against its own map first. With 3 buildings on map 0, index 3 would
    // otherwise give global id 3, the first building of map 1.
    const MetaMapBuilding* building =
        config && buildingID >= 0 && buildingID < config->BuildingCount() ? GetBuilding(global) : nullptr;
    if (!building) {
        engine::Debug::LogWarning("[MetaMapViewController] No building " + std::to_string(map) + ":" +
                                      std::to_string(buildingID) + " to zoom on",
                                  this);
        return;
    }
    // Recorded before the tutorial camera's early return, since GetBuildingPosition and
    // ZoomOutOfBuilding need the building even when the camera doesn't move.
    currentlyZoomedInMap = map;
    currentlyZoomedInBuilding = buildingID;
    scrollingUnlocked = false;
    isZoomedInToBuilding = true;
    const engine::Camera* camera = mainCamera.get();
    // An exact comparison works here because SetTutorialCamera stores this very value, with no
    // arithmetic in between.
    if (camera && camera->orthographicSize == cameraTutorialSize) return;
    if (motion_.running()) StopRoutine(motion_);
    const engine::Vector3 p = building->transform()->position();
    // Keeps the camera's own depth; only x, y and the size change.
    motion_ = StartRoutine(ZoomIn({p.x, p.y, CameraPosition().z}));
}

engine::Routine MetaMapViewController::ZoomIn(engine::Vector3 target) {
    const engine::Vector3 start = CameraPosition();
    const float startSize = mainCamera ? mainCamera->orthographicSize : cameraStandardSize;
    float progress = 0;
    while (progress < 1) {
        co_await engine::Wait::NextFrame{};
        progress += engine::Time::deltaTime() / std::max(zoomInAnimationTimeInSeconds, 0.0001f);
        // The curve shapes the pace, and the clamp keeps a curve that overshoots from passing the
        // target. Halfway from size 5 to 1.75 the size is 3.375.
        const float t = Clamp01(zoomInAnimationCurve.Evaluate(progress));
        SetCamera(Lerp(start, target, t), startSize + (zoomedCameraSize - startSize) * t);
    }
}

void MetaMapViewController::ZoomOutOfBuilding(bool questCompleted, std::int32_t experienceReward) {
    (void)questCompleted;
    (void)experienceReward;
    // Cleared before the early return below, just as ZoomInToBuilding sets it before its own.
    isZoomedInToBuilding = false;
    const engine::Camera* camera = mainCamera.get();
    // The first building's quests keep the tutorial camera where it is.
    if (camera && camera->orthographicSize == cameraTutorialSize && currentlyZoomedInMap == 0 &&
        currentlyZoomedInBuilding == 0 && controller && controller->GetBuildingLevel(0) < 4) {
        // No routine starts here, so the scrolling lock set by the zoom in stays on.
        return;
    }
    if (motion_.running()) StopRoutine(motion_);
    motion_ = StartRoutine(ZoomOut());
}

engine::Routine MetaMapViewController::ZoomOut() {
    const engine::Vector3 start = CameraPosition();
    const float startSize = mainCamera ? mainCamera->orthographicSize : cameraStandardSize;
    // Goes back to the centre of the visible map, not to where the camera was before the zoom: for
    // map 1 that is x 0 and y 10.
    const engine::Vector3 target{0, kSegmentHeight * static_cast<float>(currentlyVisibleMap), start.z};
    float progress = 0;
    while (progress < 1) {
        co_await engine::Wait::NextFrame{};
        progress += engine::Time::deltaTime() / std::max(zoomInAnimationTimeInSeconds, 0.0001f);
        const float t = Clamp01(zoomInAnimationCurve.Evaluate(progress));
        SetCamera(Lerp(start, target, t), startSize + (cameraStandardSize - startSize) * t);
    }
    // Sets the exact end values, whatever the curve gave on its last step.
    SetCamera(target, cameraStandardSize);
    showScaleUpAnimation = false;
    // Lifts the lock that ZoomInToBuilding set, under the same rule as SetScrollingEnabled.
    scrollingUnlocked = currentFurthestMap > 0;
}

// Sound and vibration come first, so they play even when the model or the building's view can't be
// found. The level shown is the one the event carries.
void MetaMapViewController::OnBuildingLevelIncremented(std::int32_t map, std::int32_t index,
                                                       std::int32_t level) {
    if (const SFXProxy* sfx = sfxProxy.get()) {
        sfx->PlaySound(buildingSounds, SoundType::Effect, 1, false);
        sfx->PlaySound(questComplete, SoundType::Effect, 1, false);
    }
    if (const VibrationsProxy* vibrations = vibrationsProxy.get()) vibrations->BigVibrate();
    MetaMapController* model = controller.get();
    if (!model) return;
    if (MetaMapBuilding* building = GetBuilding(model->GetBuildingIDOffsetForMap(map) + index))
        building->UpdateLevel(map, level);
}

void MetaMapViewController::SetBuildingStyle(std::int32_t map, std::int32_t buildingId,
                                             std::int32_t buildingStyle) {
    MetaMapController* model = controller.get();
    if (!model) return;
    if (MetaMapBuilding* building = GetBuilding(model->GetBuildingIDOffsetForMap(map) + buildingId))
        building->SetStyle(map, buildingId, model->GetBuildingLevel(map, buildingId), buildingStyle);
}

void MetaMapViewController::SetDefaultCurrentBuildingSprite(std::int32_t mapId, std::int32_t buildingId) {
    MetaMapController* model = controller.get();
    if (!model) return;
    if (MetaMapBuilding* building = GetBuilding(model->GetBuildingIDOffsetForMap(mapId) + buildingId))
        building->SetCurrentProgressionSprite(mapId, buildingId,
                                              std::max(model->GetBuildingLevel(mapId, buildingId), 0),
                                              std::max(model->GetBuildingStyle(mapId, buildingId), 0));
}

// The listener joins the view that is live at the time of the call. Without one it is dropped
// silently, so callers must wait until a view has woken.
void MetaMapViewController::AddOnQuestCompletionSequenceFinishedListener(engine::Event<>::Function listener) {
    if (MetaMapViewController* view = instance())
        view->onQuestCompletionSequenceFinished.Add(std::move(listener));
}

void MetaMapViewController::AddOnTapToContinueListener(engine::Event<>::Function listener) {
    if (MetaMapViewController* view = instance()) view->onTapToContinueClicked.Add(std::move(listener));
}

// Can be called again: a character already out is set up and placed anew, and the pool is asked
// only when there is none. If the pool gives nothing, no character appears.
void MetaMapViewController::SpawnTutorialCharacter() {
    if (!tutorialCharacter) {
        MetaMapCharacterPooler* pool = characterPooler.get();
        MetaMapCharacter* character = pool ? pool->GetItemFromPool() : nullptr;
        if (!character) return;
        pool->EnablePoolItem(character);
        tutorialCharacter = character;
    }
    MetaMapCharacter* character = tutorialCharacter.get();
    character->Initialize(mainCamera.get());
    character->transform()->setPosition(tutorialCharacterPosition);
    character->gameObject()->SetActive(true);
}

void MetaMapViewController::SayPhrase(const std::string& key) {
    MetaMapCharacter* character = tutorialCharacter.get();
    if (!character) return;
    // Starts as the key, which is therefore what is said when no localization is wired.
    std::string text = key;
    // A phrase without its translation is not said: a key never shows.
    if (const LocalizationProxy* localization = localizationProxy.get();
        localization && !localization->TryGetTranslation(key, text)) {
        engine::Debug::LogWarning("[MetaMapViewController] No translation of " + key, this);
        return;
    }
    character->AnimatedSay(text, tutorialSpeechBubbleScaleModifier);
}

// The key is taken by value because the routine outlives the call. The character is looked up
// after the wait, so one that has gone by then just says nothing.
engine::Routine MetaMapViewController::SayPhraseAfterDelay(std::string key) {
    co_await engine::Wait::Seconds(1);
    SayPhrase(key);
}

// The tutorial finds these steps by name, so the spelling of each key must stay as it is. The
// functions hold this view and must not be called once it is gone.
void MetaMapViewController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["SpawnTutorialCharacter"] = [this] { SpawnTutorialCharacter(); };
    procedures["SetTutorialCamera"] = [this] { SetTutorialCamera(); };
    procedures["CharaterSayPhrase0"] = [this] {
        StartRoutine(SayPhraseAfterDelay(tutorialCharacterFirstPhraseKey));
    };
    procedures["CharaterSayPhrase1"] = [this] {
        StartRoutine(SayPhraseAfterDelay(tutorialCharacterSecondPhraseKey));
    };
    procedures["HideCharacterOnTransition"] = [this] {
        if (MetaMapCharacter* character = tutorialCharacter.get()) character->AnimatedHide();
        // Works once: the character starts hiding now, goes back to the pool when the transition
        // ends, and the subscription then drops itself.
        hideCharacterOnTransition_ =
            CanvasControllerProxy::onTransitionBtweenMetaAndBoardEnded.Subscribe([this] {
                if (MetaMapCharacter* character = tutorialCharacter.get())
                    if (MetaMapCharacterPooler* pool = characterPooler.get())
                        pool->PutItemBackToPool(character, true);
                // Forgotten after its return, so the next spawn takes a character from the pool
                // again.
                tutorialCharacter = nullptr;
                // Comes last, because it lets go of the very function that is running.
                hideCharacterOnTransition_.Release();
            });
    };
    procedures["HideCharacterSpeechBubble"] = [this] {
        if (MetaMapCharacter* character = tutorialCharacter.get()) character->AnimatedHide();
    };
    procedures["ScreenHomeLock"] = [this] {
        if (engine::CanvasGroup* group = sceenHomeCanvasGroup.get()) group->setBlocksRaycasts(false);
    };
    procedures["ScreenHomeUnlock"] = [this] {
        if (engine::CanvasGroup* group = sceenHomeCanvasGroup.get()) group->setBlocksRaycasts(true);
    };
}

// The listener is stored beside its subscription so that Leave can find the entry again.
void MetaMapViewController::Join(const std::string& name, const ITutorialTrigger::Listener& listener,
                                 engine::Subscription s) {
    joined_.push_back({name, listener, std::move(s)});
}

// A null listener matches each entry under the name. Otherwise the same listener object must be
// passed as on joining, and it is removed as often as it was joined.
void MetaMapViewController::Leave(const std::string& name, const ITutorialTrigger::Listener& listener) {
    std::erase_if(joined_,
                  [&](const Joined& j) { return j.name == name && (!listener || j.listener == listener); });
}

// Each entry wraps the tutorial's listener in a subscription that keeps its own copy. A null
// listener is ignored.
void MetaMapViewController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnTapToContinueClicked"] = [this](const ITutorialTrigger::Listener& listener) {
        if (!listener) return;
        Join("OnTapToContinueClicked", listener,
             onTapToContinueClicked.Subscribe([listener] { (*listener)(); }));
    };
    table["OnLastMapCompletion"] = [this](const ITutorialTrigger::Listener& listener) {
        if (!listener) return;
        Join("OnLastMapCompletion", listener, onLastMapCompletion.Subscribe([listener] { (*listener)(); }));
    };
    table["OnLevelUpRewardGiven"] = [this](const ITutorialTrigger::Listener& listener) {
        MetaMapController* model = controller.get();
        // Checked before the old listener is removed, so a call that can't succeed leaves it in
        // place.
        if (!listener || !model) return;
        // One wrapped listener at a time.
        Leave("OnLevelUpRewardGiven", nullptr);
        Join("OnLevelUpRewardGiven", listener, model->onLevelUpRewardGiven.Subscribe([this, listener] {
            Vector2i item;
            const InventoryProxy* inventory = inventoryProxy.get();
            // The inventory is asked when the reward arrives, not on joining. With no inventory,
            // no item or another item in x, the listener isn't called and stays joined for the
            // next reward.
            if (inventory && inventory->TryPeekItem(item) && item.x == CHEST_ID_PRESET) (*listener)();
        }));
    };
}

// Mirrors the registration table, so the names must match those used there. A null listener
// removes all that joined under the name.
void MetaMapViewController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnTapToContinueClicked"] = [this](const ITutorialTrigger::Listener& listener) {
        Leave("OnTapToContinueClicked", listener);
    };
    table["OnLastMapCompletion"] = [this](const ITutorialTrigger::Listener& listener) {
        Leave("OnLastMapCompletion", listener);
    };
    // The listener passed in is ignored, since registration keeps at most one under this name.
    table["OnLevelUpRewardGiven"] = [this](const ITutorialTrigger::Listener&) {
        Leave("OnLevelUpRewardGiven", nullptr);
    };
}

}  // namespace tolvanne

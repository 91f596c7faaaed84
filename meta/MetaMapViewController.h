#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subscription.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "meta/IMetaMapView.h"

namespace engine {
class Camera;
class CanvasGroup;
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace tolvanne {

class CanvasControllerProxy;
class GameplayConfigurableSettings;
class InventoryProxy;
class LocalizationProxy;
class MetaMapBuilding;
class MetaMapCharacter;
class MetaMapCharacterPooler;
class MetaMapController;
class MetaMapSlot;
class MetaMapUIController;
class SFXProxy;
class VibrationsProxy;

// Draws the maps one above the other (a segment every 10 world units), each with its background
// and buildings, and moves the orthographic camera over them: drags within limits once past the
// first map, snaps to a map, scrolls to the next and zooms on a building. Owns the map's tutorial
// hooks. One live instance.
class MetaMapViewController : public engine::Component,
                              public IMetaMapView,
                              public ITutorialClient,
                              public ITutorialTrigger {
public:
    static constexpr int MAP_BACKGROUND_SORTING_LAYER = -9999;
    static constexpr std::int32_t CHEST_ID_PRESET = 12;
    static constexpr float kSegmentHeight = 10;
    static constexpr float kCameraZ = -10;

    // A level-up effect the buildings move to themselves and replay.
    struct VFXEntity {
        engine::Ref<engine::ParticleSystem> particleSystem;
        bool requiresLayerRecalculation = false;
    };

    // Editor references.
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<MetaMapController> controller;
    engine::Ref<CanvasControllerProxy> canvasController;
    engine::Ref<MetaMapUIController> UIcontroller;
    engine::Ref<engine::Transform> mapSegmentsParent;
    engine::Template mapSeparator;
    engine::Template buildingPrefab;       // holds a MetaMapBuilding
    engine::Template mapBackgroundPrefab;  // holds a SpriteRenderer
    std::vector<VFXEntity> levelUpVFX;
    engine::Ref<MetaMapCharacterPooler> characterPooler;
    engine::Ref<engine::CanvasGroup> sceenHomeCanvasGroup;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<InventoryProxy> inventoryProxy;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr buildingSounds;
    engine::AudioClipPtr questComplete;

    // Tunables.
    float dragSpeed = 2;
    float minDragY = -1.338262f;
    float maxDragY = 5.338262f;
    float zoomedCameraSize = 1.75f;
    bool isScrollingBetweenMapsEnabled = true;
    float scrollAnimationTimeInSeconds = 1;
    float snapAnimationTimeInSeconds = 0.5f;
    float zoomInAnimationTimeInSeconds = 0.5f;
    engine::AnimationCurve zoomInAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float cameraStandardSize = 5;
    // The backgrounds are scaled to this height in world units (0: their own size).
    float mapBackgroundHeight = 0;
    engine::Vector3 cameraTutorialPosition{0, 0, kCameraZ};
    float cameraTutorialSize = 3;
    engine::Vector3 tutorialCharacterPosition;
    float tutorialSpeechBubbleScaleModifier = 1;
    std::string tutorialCharacterFirstPhraseKey = "Tutorial/TUTORIAL_1";
    std::string tutorialCharacterSecondPhraseKey = "Tutorial/TUTORIAL_10";

    // Runtime state.
    std::vector<engine::Ref<engine::Transform>> mapSegment;
    std::vector<engine::Ref<MetaMapBuilding>> buildings;  // by global building id
    std::vector<engine::Ref<MetaMapSlot>> grid;           // x + gridWidth * y
    std::vector<engine::Ref<engine::SpriteRenderer>> mapBackgrounds;
    std::int32_t currentFurthestMap = 0;
    std::int32_t currentlyVisibleMap = 0;
    bool isZoomedInToBuilding = false;
    bool showScaleUpAnimation = true;
    std::int32_t currentlyZoomedInMap = 0;
    std::int32_t currentlyZoomedInBuilding = 0;
    bool scrollingUnlocked = false;
    bool scrolling = false;
    engine::Vector3 dragOrigin;
    engine::Ref<MetaMapCharacter> tutorialCharacter;
    static inline bool BuildModeLock = false;

    engine::Event<> onMetaMapsInitialized;
    engine::Event<> onTapToContinueClicked;
    engine::Event<> onQuestCompletionSequenceFinished;
    engine::Event<> onLastMapCompletion;
    static inline engine::Event<std::int32_t> onMapCompletion;
    // A completed quest's building is shown again: its screen point.
    engine::Event<engine::Vector3> onQuestCompleted;

    static MetaMapViewController* instance() { return instance_.get(); }

    std::int32_t CurrentFurthestMap() const { return currentFurthestMap; }
    std::int32_t GetCurrentFurthestMap() const override { return currentFurthestMap; }
    std::int32_t CurrentlyVisibleMap() const { return currentlyVisibleMap; }
    bool MapsPlaced() const { return placed_; }
    MetaMapBuilding* GetBuilding(std::int32_t buildingID) const;
    std::array<std::int32_t, 2> GetBuildingPosition() const {
        return {currentlyZoomedInMap, currentlyZoomedInBuilding};
    }
    // Snaps the camera to a map; refused while the first building's quests are still open.
    void CenterOnMap(std::int32_t id);
    void SetScrollingEnabled(bool enabled);
    // The camera's part of the upgrade flow: in on a building and back out to the visible map.
    void ZoomInToBuilding(std::int32_t map, std::int32_t buildingID);
    void ZoomOutOfBuilding(bool questCompleted, std::int32_t experienceReward);
    // From the furthest map to the next one, which becomes the furthest.
    void ScrollToNextMap();
    void TestZoom() { ZoomInToBuilding(0, 1); }
    // The building view shows a style, or goes back to the picture of its stored level and style.
    void SetBuildingStyle(std::int32_t map, std::int32_t buildingId, std::int32_t buildingStyle);
    void SetDefaultCurrentBuildingSprite(std::int32_t mapId, std::int32_t buildingId);
    bool IsTutorialCameraPending();
    // A building's drawing order at a world height: higher ones are drawn behind lower ones.
    static int SortingOrderAt(float y);
    bool MotionRunning() const { return motion_.running(); }
    void OnBuildingLevelIncremented(std::int32_t map, std::int32_t index, std::int32_t level);

    static void AddOnQuestCompletionSequenceFinishedListener(engine::Event<>::Function listener);
    static void AddOnTapToContinueListener(engine::Event<>::Function listener);

    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MetaMapViewController"; }

private:
    std::int32_t MapCount() const;
    void EnsureSegments();
    void PlaceMaps();
    void Drag();
    engine::Vector3 CameraPosition() const;
    void SetCamera(engine::Vector3 position, float size);
    void SetTutorialCamera();
    void SpawnTutorialCharacter();
    void SayPhrase(const std::string& key);
    engine::Routine SayPhraseAfterDelay(std::string key);
    engine::Routine Snap(std::int32_t id);
    engine::Routine Scroll(std::int32_t from);
    engine::Routine ZoomIn(engine::Vector3 target);
    engine::Routine ZoomOut();

    bool placed_ = false;
    std::size_t separators_ = 0;
    engine::RoutineHandle motion_;
    engine::Subscription dataLoaded_;
    engine::Subscription levelIncremented_;
    engine::Subscription hideBuildingMode_;
    engine::Subscription transitionEnded_;
    engine::Subscription hideCharacterOnTransition_;
    engine::ListenerToken toMetaClicked_;
    // The tutorial's listeners, joined by trigger name; the chest trigger keeps one at a time.
    struct Joined {
        std::string name;
        ITutorialTrigger::Listener listener;
        engine::Subscription subscription;
    };
    void Join(const std::string& name, const ITutorialTrigger::Listener& listener, engine::Subscription s);
    void Leave(const std::string& name, const ITutorialTrigger::Listener& listener);
    std::vector<Joined> joined_;

    static inline engine::Ref<MetaMapViewController> instance_;
};

}  // namespace tolvanne

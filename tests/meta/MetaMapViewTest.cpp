// The meta map's view driven by hand: placement, drawing orders, the furthest map, the drag and
// the camera's motions, the buildings' pictures and level-up, the character and tutorial hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "MetaMapFixture.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapCharacter.h"
#include "meta/MetaMapCharacterPooler.h"
#include "meta/MetaMapSlot.h"
#include "meta/MetaMapViewController.h"
#include "shell/screens/CanvasControllerProxy.h"

namespace {

using tolvanne::MetaMapBuilding;
using tolvanne::MetaMapCharacter;
using tolvanne::MetaMapViewController;
using tolvanne::QuestBatch;

// Frame counts in the tests become time through this step: Frames(30) is half a second, Frames(60)
// one second and Frames(120) two. Changing it shifts the waits that let camera motions, bubbles
// and delayed pictures finish.
constexpr double kFrame = 1.0 / 60.0;

QuestBatch Batch(int chains, std::vector<int> buildings) {
    QuestBatch b;
    b.maxChainsShownAtOnce = chains;
    b.buildingIndexes = std::move(buildings);
    return b;
}

// Pictures named after their building and level ("b0_l1") or style ("b0_s2").
void Name(tolvanne::MapConfig& map) {
    // Pictures go only into entries the two lists already have, so a test that wants styles
    // resizes that list first: three entries give "b0_s0" to "b0_s2". It also has to run before
    // View, because the buildings take their first picture from this data.
    for (std::size_t b = 0; b < map.buildingData.size(); ++b) {
        auto& data = map.buildingData[b];
        for (std::size_t l = 0; l < data.perLevelSprites.size(); ++l) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "b" + std::to_string(b) + "_l" + std::to_string(l);
            sprite->rect = {0, 0, 100, 100};
            data.perLevelSprites[l] = sprite;
        }
        for (std::size_t s = 0; s < data.styles.size(); ++s) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "b" + std::to_string(b) + "_s" + std::to_string(s);
            data.styles[s] = sprite;
        }
    }
}

// An empty pointer becomes "(none)", so a building without a picture gives a readable failed
// comparison instead of a null dereference.
std::string NameOf(const engine::SpritePtr& sprite) {
    return sprite ? sprite->name : "(none)";
}

// Tests call Make first, because Finish and View both read the settings and the model it sets up.
// Finish may come before View to start the player further on. The camera and view pointers stay
// null until View has run.
class MetaMapViewTest : public metatest::MetaMapFixture {
protected:
    MetaMapViewTest() {
        // The screen size, the pointer state and BuildModeLock are static, so they outlive a
        // single test. Setting them here keeps a scroll lock or a held pointer from one test out
        // of the next. The size also fixes the pixel sums of the drag tests.
        engine::Screen::SetSize(1080, 1920);
        engine::Input::Reset();
        MetaMapViewController::BuildModeLock = false;
    }
    ~MetaMapViewTest() override { engine::Input::Reset(); }

    // The view over the model's maps, placed as the model's data load places it.
    MetaMapViewController* View(int effects = 3) {
        auto* cam = engine::GameObject::Create("MetaMapCamera");
        cam->transform()->setPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->isMain = true;
        auto* segments = engine::GameObject::Create("MapSegments");
        auto* go = engine::GameObject::Create("View");
        // The object stays inactive until the fields below are filled, so nothing the component
        // does on activation can meet a missing camera, model or prefab.
        go->SetActive(false);
        view = go->AddComponent<MetaMapViewController>();
        view->mainCamera = camera;
        view->settings = settings;
        view->controller = model;
        view->mapSegmentsParent = segments->transform();
        view->mapSeparator = {"Separator", [](engine::GameObject&) {}};
        view->mapBackgroundPrefab = {"Background",
                                     [](engine::GameObject& g) { g.AddComponent<engine::SpriteRenderer>(); }};
        // The lambda runs for each building the view creates, so every one gets its own sprite
        // renderer. The half-second delay set here is what the level-up test measures its waits
        // against.
        view->buildingPrefab = {"Building", [this](engine::GameObject& g) {
                                    auto* b = g.AddComponent<MetaMapBuilding>();
                                    b->settings = settings;
                                    b->mainSprite = g.AddComponent<engine::SpriteRenderer>();
                                    b->levelUpSpriteChangeDelayInSeconds = 0.5f;
                                }};
        for (int i = 0; i < effects; ++i) {
            auto* fx = engine::GameObject::Create("Effect" + std::to_string(i));
            auto* system = fx->AddComponent<engine::ParticleSystem>();
            // Silenced on creation, so that isPlaying can later be true only because a level-up
            // started the effect.
            system->playOnAwake = false;
            system->Stop(true);
            // The second value is true for the first effect alone. The level-up test shows what it
            // changes: effect 0 takes a drawing order derived from the building's, while effect 1
            // keeps 0.
            view->levelUpVFX.push_back({system, i == 0});
        }
        go->SetActive(true);
        // The view gets a frame to start before the model announces its data. The buildings are
        // placed in answer to that event, so a test can read them as soon as View returns.
        e.RunFrame(kFrame);
        model->onMetaMapDataLoaded.Invoke();
        return view;
    }

    // Completes every quest of the map.
    void Finish(int map) {
        const auto& config = *settings->Map()[static_cast<std::size_t>(map)];
        // One call raises a building by one level, so a building with three quests takes three
        // calls to reach its top. The model reports each raise, so calling this after View would
        // also set off the view's level-up reaction.
        for (int b = 0; b < config.BuildingCount(); ++b)
            for (int q = 0; q < config.Building(b)->QuestCount(); ++q) model->IncrementBuildingLevel(map, b);
    }

    engine::Vector3 CameraAt() const { return camera->transform()->position(); }
    void Frames(int n) { e.RunFrames(n, kFrame); }

    engine::Camera* camera = nullptr;
    MetaMapViewController* view = nullptr;
};

// The small tolerance leaves room for float rounding at the end of a motion. The z value counts
// too: the camera has to keep its -10 while it moves in x and y.
void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.z, b.z, 1e-3);
}

TEST(MetaMapViewOrders, ABuildingsDrawingOrderFollowsItsHeight) {
    struct Case {
        float y;
        int order;
    };
    // The cases fit -|100 + ceil(10 * y)|. For 2.31, ceil(23.1) is 24, giving -124; for -10.05,
    // ceil(-100.5) is -100, giving 0. At -12 the sum is -20 and the order is still -20, not 20, so
    // the order never turns positive below y = -10.
    for (const Case& c :
         {Case{-10.05f, 0}, Case{2.31f, -124}, Case{-12, -20}, Case{0, -100}, Case{5, -150}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(MetaMapViewController::SortingOrderAt(c.y), c.order);
    }
}

TEST_F(MetaMapViewTest, SegmentsSeparatorsBackgroundsAndBuildingsArePlacedOnce) {
    auto a = metatest::Map({2, 1}, {Batch(2, {0, 1})});
    a->buildingData[1].position = {1, 2.31f};
    Make({a, metatest::Map({1}, {Batch(1, {0})}), metatest::Map({1}, {Batch(1, {0})})});
    View();
    ASSERT_EQ(view->mapSegment.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view->mapSegment[static_cast<std::size_t>(i)]->gameObject()->name(),
                  "Map_" + std::to_string(i));
        EXPECT_FLOAT_EQ(view->mapSegment[static_cast<std::size_t>(i)]->position().y,
                        10.f * static_cast<float>(i));
    }
    // Maps lie 10 units apart, so a separator sits half a map above each centre: 0 + 5, 10 + 5, 20
    // + 5. The last map has one as well. The name is tested as a prefix, which skips the other
    // children of the same parent.
    std::vector<float> separators;
    for (const auto& child : view->mapSegmentsParent->gameObject()->children())
        if (child->name().rfind("Separator", 0) == 0) separators.push_back(child->transform()->position().y);
    EXPECT_EQ(separators, (std::vector<float>{5, 15, 25}));
    ASSERT_EQ(view->mapBackgrounds.size(), 3u);
    EXPECT_EQ(view->mapBackgrounds[0]->sortingOrder, MetaMapViewController::MAP_BACKGROUND_SORTING_LAYER);
    // The list is flat and runs map by map: the first map's two buildings are 0 and 1, the second
    // map's is 2 and the third map's is 3. That is why index 3 below belongs to map 2.
    ASSERT_EQ(view->buildings.size(), 4u);
    EXPECT_EQ(view->buildings[1]->sortingOrder, -124);
    ExpectNear(view->buildings[1]->transform()->position(), {1, 2.31f, 0});
    EXPECT_EQ(view->buildings[3]->mapId(), 2);
    // A building's position is relative to its map: the default (0, 0) on map 2 ends up at y = 20
    // in the world.
    ExpectNear(view->buildings[3]->transform()->position(), {0, 20, 0});
    // A later data load (the game's last batch done) places nothing more.
    model->onMetaMapDataLoaded.Invoke();
    EXPECT_EQ(view->buildings.size(), 4u);
}

TEST_F(MetaMapViewTest, ANewPlayerIsOnTheFirstMapWithTheTutorialCameraAndNoDrag) {
    Make({metatest::Map({4, 1}, {Batch(2, {0, 1})}), metatest::Map({1}, {Batch(1, {0})})});
    View();
    EXPECT_EQ(view->currentFurthestMap, 0);
    EXPECT_FALSE(view->scrollingUnlocked);
    ExpectNear(CameraAt(), view->cameraTutorialPosition);
    EXPECT_FLOAT_EQ(camera->orthographicSize, view->cameraTutorialSize);
    // The tutorial camera refuses snapping, and a zoom on the first building keeps it in place.
    view->CenterOnMap(1);
    Frames(60);
    ExpectNear(CameraAt(), view->cameraTutorialPosition);
    view->ZoomInToBuilding(0, 0);
    // The flag turns on although the camera stays where it is, so it tells that a building is
    // open, not where the camera stands.
    EXPECT_TRUE(view->isZoomedInToBuilding);
    Frames(60);
    ExpectNear(CameraAt(), view->cameraTutorialPosition);
    view->ZoomOutOfBuilding(true, 10);
    EXPECT_FALSE(view->isZoomedInToBuilding);
    Frames(60);
    ExpectNear(CameraAt(), view->cameraTutorialPosition);
    EXPECT_FLOAT_EQ(camera->orthographicSize, view->cameraTutorialSize);
}

TEST_F(MetaMapViewTest, TheFurthestMapIsTheFirstWithQuestsLeftAndStopsAtTheLast) {
    struct Case {
        int finished;
        int furthest;
    };
    // With three maps the result is min(finished, 2): finishing all three still gives 2, because
    // there is no map 3 to move on to.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}}) {
        SCOPED_TRACE(c.finished);
        Make({metatest::Map({1}, {Batch(1, {0})}), metatest::Map({1}, {Batch(1, {0})}),
              metatest::Map({1}, {Batch(1, {0})})});
        // The quests are finished before the view exists, so the view has to work out the furthest
        // map from the model's state at load, without having seen any level-up.
        for (int m = 0; m < c.finished; ++m) Finish(m);
        View();
        EXPECT_EQ(view->currentFurthestMap, c.furthest);
        EXPECT_EQ(view->CurrentlyVisibleMap(), c.furthest);
        EXPECT_EQ(view->scrollingUnlocked, c.furthest > 0);
        if (c.finished > 0) {
            ExpectNear(CameraAt(), {0, 10.f * static_cast<float>(c.furthest), -10});
            EXPECT_FLOAT_EQ(camera->orthographicSize, view->cameraStandardSize);
        }
        // Each case builds its own view and main camera. The old pair is destroyed and a frame is
        // run so that the next case does not start with two of them.
        engine::Object::Destroy(view->gameObject());
        engine::Object::Destroy(camera->gameObject());
        Frames(1);
    }
}

// Past the first map, with a button over the lower half of the screen.
class MetaMapDragTest : public MetaMapViewTest {
protected:
    void SetUp() override {
        Make({metatest::Map({1}, {Batch(1, {0})}), metatest::Map({1}, {Batch(1, {0})}),
              metatest::Map({1}, {Batch(1, {0})})});
        // Finishing map 0 makes map 1 the furthest, which unlocks scrolling and starts the camera
        // at y = 10. On the first map the tutorial camera would refuse the drags.
        Finish(0);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* button = engine::GameObject::Create("Button", canvas->transform());
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->setAnchorMin({0, 0});
        // The button spans the full width and the bottom quarter: 1920 * 0.25 = 480 pixels. A
        // press at y = 200 lands on it, while presses at 800, 1500 or 1800 miss it.
        rect->setAnchorMax({1, 0.25f});
        rect->setSizeDelta({0, 0});
        button->AddComponent<engine::Image>();
        View();
        ASSERT_TRUE(view->scrollingUnlocked);
        ExpectNear(CameraAt(), {0, 10, -10});
    }
    // Down, moves a frame apart, up.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 4) {
        engine::Input::FeedPointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The path is cut into equal steps with a frame after each, so the view sees a moving
            // finger and not one jump. From 1500 to 1308 in four steps it passes 1452, 1404, 1356
            // and 1308.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine::Input::FeedPointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frames(1);
        }
        engine::Input::FeedPointerUp(to);
        Frames(1);
    }
    float PixelsPerUnit() const { return camera->pixelsPerUnit(); }
};

TEST_F(MetaMapDragTest, ADragMovesTheCameraAgainstTheFingerWithinItsLimits) {
    // The limit is set here so that the first drag stays below it and the second runs into it,
    // whatever range the view has by default.
    view->maxDragY = 15;
    // 192 pixels down: the camera rises by one world unit times the drag speed.
    Drag({540, 1500}, {540, 1500 - PixelsPerUnit()});
    ExpectNear(CameraAt(), {0, 10 + view->dragSpeed, -10});
    EXPECT_FALSE(view->scrolling);
    // Ten world units are 1920 pixels, so the finger ends at y = -120, below the screen. The move
    // still counts, and the camera stops exactly at maxDragY.
    Drag({540, 1800}, {540, 1800 - 10 * PixelsPerUnit()});
    EXPECT_FLOAT_EQ(CameraAt().y, 15);
    view->minDragY = 9;
    Drag({540, 800}, {540, 800 + 20 * PixelsPerUnit()});
    EXPECT_FLOAT_EQ(CameraAt().y, 9);
}

TEST_F(MetaMapDragTest, APressThatStartedNoDragMovesNothing) {
    // This first drag does move the camera. It leaves an offset behind, which the press on the
    // button below must not apply again.
    Drag({540, 1500}, {540, 1400});
    const engine::Vector3 after = CameraAt();
    // On the button: no drag starts, and the last drag's offset does not come back.
    Drag({540, 200}, {540, 100});
    ExpectNear(CameraAt(), after);
    EXPECT_FALSE(view->scrolling);
    // Zoomed in: a drag moves nothing either.
    view->isZoomedInToBuilding = true;
    // Scrolling is unlocked by hand so that the zoom flag alone has to stop the drag.
    view->scrollingUnlocked = true;
    Drag({540, 1500}, {540, 1000});
    ExpectNear(CameraAt(), after);
}

TEST_F(MetaMapDragTest, OnTheBoardADragMovesNothing) {
    // Without its canvas the main canvas's proxy reads the board side.
    view->canvasController = view->gameObject()->AddComponent<tolvanne::CanvasControllerProxy>();
    // SetUp has already unlocked scrolling, so being on the board is the only thing left that can
    // hold the camera still.
    ASSERT_TRUE(view->canvasController->CurrentlyOnBoard());
    Drag({540, 1500}, {540, 900});
    ExpectNear(CameraAt(), {0, 10, -10});
    EXPECT_FALSE(view->scrolling);
}

TEST_F(MetaMapDragTest, SnapScrollAndZoomsReachTheirEndStates) {
    // Scrolling is locked as soon as the snap starts and comes back when the camera arrives, so a
    // drag cannot fight the motion.
    view->CenterOnMap(2);
    EXPECT_FALSE(view->scrollingUnlocked);
    Frames(60);
    ExpectNear(CameraAt(), {0, 20, -10});
    EXPECT_EQ(view->CurrentlyVisibleMap(), 2);
    EXPECT_TRUE(view->scrollingUnlocked);

    view->ScrollToNextMap();
    Frames(2);
    // The lock is static and has to be released at the end of the scroll, or it would stay on for
    // every later view. It is read in the middle of the motion here and again after two seconds.
    EXPECT_TRUE(MetaMapViewController::BuildModeLock);
    EXPECT_FALSE(view->scrollingUnlocked);
    Frames(120);
    EXPECT_FALSE(MetaMapViewController::BuildModeLock);
    // The player started on map 1 as the furthest, so this scroll raises the index to 2. The
    // earlier snap to map 2 changed the visible map only, not the furthest one.
    EXPECT_EQ(view->currentFurthestMap, 2);
    EXPECT_EQ(view->CurrentlyVisibleMap(), 2);
    ExpectNear(CameraAt(), {0, 20, -10});
    // After the last map there is nothing to scroll to.
    view->ScrollToNextMap();
    Frames(120);
    EXPECT_EQ(view->currentFurthestMap, 2);

    view->ZoomInToBuilding(1, 0);
    EXPECT_TRUE(view->isZoomedInToBuilding);
    EXPECT_FALSE(view->scrollingUnlocked);
    Frames(60);
    // The zoom goes to building 0 of map 1, which lies at the map's centre, y = 10.
    // GetBuildingPosition returns the map first and the building second.
    ExpectNear(CameraAt(), {0, 10, -10});
    EXPECT_FLOAT_EQ(camera->orthographicSize, view->zoomedCameraSize);
    EXPECT_EQ(view->GetBuildingPosition(), (std::array<std::int32_t, 2>{1, 0}));
    // A snap while zoomed in leaves the camera where the zoom put it.
    view->CenterOnMap(0);
    Frames(60);
    ExpectNear(CameraAt(), {0, 10, -10});
    // The visible map is still 2 although the camera stands over map 1: neither the zoom nor the
    // refused snap changes it. Zooming out then brings the camera back to y = 20.
    EXPECT_EQ(view->CurrentlyVisibleMap(), 2);

    view->ZoomOutOfBuilding(false, 0);
    EXPECT_FALSE(view->isZoomedInToBuilding);
    Frames(60);
    ExpectNear(CameraAt(), {0, 20, -10});
    EXPECT_FLOAT_EQ(camera->orthographicSize, view->cameraStandardSize);
    EXPECT_TRUE(view->scrollingUnlocked);
    EXPECT_FALSE(view->showScaleUpAnimation);
}

TEST_F(MetaMapViewTest, PicturesFollowTheLevelAndTheStyleAtTheTopLevel) {
    auto map = metatest::Map({3, 1}, {Batch(2, {0, 1})});
    map->buildingData[0].styles.resize(3);
    Name(*map);
    Make({map});
    View();
    MetaMapBuilding* styled = view->GetBuilding(0);
    ASSERT_NE(styled, nullptr);
    struct Case {
        int level;
        const char* picture;
    };
    // Building 0 has three quests, so levels 0 to 2 show the level pictures and level 3, the top,
    // shows the chosen style. Style 2 is passed every time, which shows that it is ignored below
    // the top level.
    for (const Case& c : {Case{0, "b0_l0"}, Case{1, "b0_l1"}, Case{2, "b0_l2"}, Case{3, "b0_s2"}}) {
        SCOPED_TRACE(c.level);
        styled->SetCurrentProgressionSprite(0, 0, c.level, 2);
        EXPECT_EQ(NameOf(styled->shownSprite()), c.picture);
    }
    // Without styles the top level shows its last picture.
    MetaMapBuilding* plain = view->GetBuilding(1);
    plain->SetCurrentProgressionSprite(0, 1, 1, 2);
    EXPECT_EQ(NameOf(plain->shownSprite()), "b1_l1");
    // A level the data lacks: no picture, and the error says which.
    log.clear();
    plain->SetCurrentProgressionSprite(0, 1, 5, 0);
    EXPECT_EQ(plain->shownSprite(), nullptr);
    EXPECT_TRUE(
        log.contains("Building sprite is null on Initialize for building [0:1]\nisStyleApplied: False\n"
                     "styleId: 0\nPerLevelSpritesIndex: 1"));
    // A style is refused before the last quest.
    styled->SetStyle(0, 0, 0, 1);
    // The model has none of this building's three quests done. The pictures set by hand above do
    // not count as progress.
    EXPECT_TRUE(log.contains("not available for customization building [0:0]"));
}

TEST_F(MetaMapViewTest, ARaisedLevelPlaysAllButTheLastEffectAndShowsTheNewPictureAfterItsDelay) {
    auto map = metatest::Map({2}, {Batch(1, {0})});
    map->buildingData[0].position = {1, 2};
    Name(*map);
    Make({map});
    View();
    MetaMapBuilding* building = view->GetBuilding(0);
    EXPECT_EQ(NameOf(building->shownSprite()), "b0_l0");
    model->IncrementBuildingLevel(0, 0);
    // The raise only queues the new picture: the old one stays on screen and the new one waits in
    // nextSprite until the delay has passed.
    EXPECT_EQ(NameOf(building->shownSprite()), "b0_l0");
    EXPECT_EQ(NameOf(building->nextSprite()), "b0_l1");
    Frames(1);
    EXPECT_TRUE(view->levelUpVFX[0].particleSystem->isPlaying());
    EXPECT_TRUE(view->levelUpVFX[1].particleSystem->isPlaying());
    EXPECT_FALSE(view->levelUpVFX[2].particleSystem->isPlaying());
    ExpectNear(view->levelUpVFX[0].particleSystem->transform()->position(), {1, 2, 0});
    // The flagged effect is drawn five steps behind its building, so its order has to be set again
    // for whichever building was raised.
    EXPECT_EQ(view->levelUpVFX[0].particleSystem->sortingOrder, building->sortingOrder - 5);
    EXPECT_EQ(view->levelUpVFX[1].particleSystem->sortingOrder, 0);
    // The waits bracket the 0.5 second delay. One frame plus 0.45 seconds is about 0.47, still the
    // old picture; another 0.1 makes about 0.57, and the new picture is in place.
    e.RunFor(0.45, kFrame);
    EXPECT_EQ(NameOf(building->shownSprite()), "b0_l0");
    e.RunFor(0.1, kFrame);
    EXPECT_EQ(NameOf(building->shownSprite()), "b0_l1");
    EXPECT_EQ(building->nextSprite(), nullptr);
}

// A character with its bubble, walking over a grid of slots one world unit apart.
class MetaMapCharacterTest : public MetaMapViewTest {
protected:
    MetaMapCharacter* Character(engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create("Character", parent ? parent->transform() : nullptr);
        // Inactive while the bubble's parts are attached, so the character finds its label and
        // bubble when it wakes. A test that wants it to walk sets the controller afterwards.
        go->SetActive(false);
        auto* bubble = engine::GameObject::Create("Bubble", go->transform());
        auto* c = go->AddComponent<MetaMapCharacter>();
        c->speechBubbleRectTransform = bubble->AddComponent<engine::RectTransform>();
        c->textLabel = bubble->AddComponent<engine::Text>();
        c->speechBubble = bubble;
        c->timeToShowSpeechBubbleInSeconds = 0.2f;
        c->timeToHideSpeechBubbleInSeconds = 0.2f;
        go->SetActive(true);
        return c;
    }
};

TEST_F(MetaMapCharacterTest, TheCharacterWalksItsLoopedPathOverTheGrid) {
    Make({metatest::Map({1}, {Batch(1, {0})})});
    View();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* go = engine::GameObject::Create("Slot");
            go->transform()->setPosition({static_cast<float>(x), static_cast<float>(y), 0});
            // Slots are added row by row, 16 to a row, so the slot at (x, y) has index y * 16 + x:
            // (11, 15) is 15 * 16 + 11 = 251. Swapping the loops would send the path over other
            // slots.
            view->grid.emplace_back(go->AddComponent<tolvanne::MetaMapSlot>());
        }
    MetaMapCharacter* c = Character();
    c->controller = view;
    // Far shorter than a frame, so a step between nodes does not have to be waited for.
    c->timeToGetToNodeInSeconds = 0.0001f;
    c->transform()->setPosition({11, 15, 0});
    std::vector<int> visited;
    // Only changes of the node are recorded, until eight are seen. The cap of 40 frames turns a
    // character that stands still into a failed comparison instead of an endless loop.
    for (int i = 0; i < 40 && visited.size() < 8; ++i) {
        const int before = c->pathNodeID;
        Frames(1);
        if (c->pathNodeID != before) visited.push_back(c->pathNodeID);
    }
    // After (11, 24) the path goes back to (11, 15).
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    // Without a view nothing walks.
    MetaMapCharacter* idle = Character();
    idle->transform()->setPosition({3, 3, 0});
    Frames(10);
    ExpectNear(idle->transform()->position(), {3, 3, 0});
}

TEST_F(MetaMapCharacterTest, TheBubbleShowsAndHidesAndAnInactiveCharacterKeepsIt) {
    Make({metatest::Map({1}, {Batch(1, {0})})});
    MetaMapCharacter* c = Character();
    EXPECT_FLOAT_EQ(c->bubbleScale(), 0);
    c->AnimatedSay("Hello", 1.5f);
    EXPECT_EQ(c->text(), "Hello");
    // Half a second, well past the 0.2 seconds that showing or hiding takes, so the scale has
    // reached its end value.
    Frames(30);
    EXPECT_FLOAT_EQ(c->bubbleScale(), 1.5f);
    c->AnimatedHide();
    Frames(30);
    EXPECT_FLOAT_EQ(c->bubbleScale(), 0);
    c->InstantShow();
    c->gameObject()->SetActive(false);
    c->AnimatedHide();
    Frames(30);
    // InstantShow sets the scale to 1, not to the 1.5 of the earlier call. Hiding an inactive
    // character does nothing, so that 1 remains.
    EXPECT_FLOAT_EQ(c->bubbleScale(), 1);
}

TEST_F(MetaMapCharacterTest, TutorialProceduresSpawnTheCharacterSetTheCameraAndSpeak) {
    Make({metatest::Map({4}, {Batch(1, {0})})});
    auto* pool = engine::GameObject::Create("Pool");
    auto* pooler = pool->AddComponent<tolvanne::MetaMapCharacterPooler>();
    pooler->itemTemplate = {"Character", [](engine::GameObject& g) {
                                auto* bubble = engine::GameObject::Create("Bubble", g.transform());
                                auto* c = g.AddComponent<MetaMapCharacter>();
                                c->speechBubbleRectTransform = bubble->AddComponent<engine::RectTransform>();
                                c->textLabel = bubble->AddComponent<engine::Text>();
                            }};
    pooler->poolParent = pool->transform();
    View();
    view->characterPooler = pooler;
    view->tutorialCharacterPosition = {1, -2, 0};
    auto* home = engine::GameObject::Create("Home");
    home->AddComponent<engine::RectTransform>();
    view->sceenHomeCanvasGroup = home->AddComponent<engine::CanvasGroup>();

    tolvanne::ITutorialClient::Procedures procedures;
    view->GetTutorialProcedures(procedures);
    // The tutorial finds its steps by these exact strings, "Charater" included, so a corrected
    // spelling on one side alone would break the lookup.
    for (const char* name :
         {"SpawnTutorialCharacter", "SetTutorialCamera", "CharaterSayPhrase0", "CharaterSayPhrase1",
          "HideCharacterOnTransition", "HideCharacterSpeechBubble", "ScreenHomeLock", "ScreenHomeUnlock"})
        EXPECT_TRUE(procedures.count(name)) << name;

    procedures["SpawnTutorialCharacter"]();
    MetaMapCharacter* c = view->tutorialCharacter.get();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->gameObject()->activeInHierarchy());
    ExpectNear(c->transform()->position(), {1, -2, 0});
    // A second spawn keeps the same character, so a repeated tutorial step does not put two of
    // them on the map.
    procedures["SpawnTutorialCharacter"]();
    EXPECT_EQ(view->tutorialCharacter.get(), c);

    procedures["CharaterSayPhrase0"]();
    // The phrase comes after a pause of between 0.9 and 1.4 seconds: at the first check the label
    // is still empty, at the second it holds the phrase's key.
    e.RunFor(0.9, kFrame);
    EXPECT_EQ(c->text(), "");
    e.RunFor(0.5, kFrame);
    EXPECT_EQ(c->text(), "Tutorial/TUTORIAL_1");

    // The camera is moved away first, so the check below passes only if the procedure really puts
    // it back.
    camera->transform()->setPosition({0, 30, -10});
    procedures["SetTutorialCamera"]();
    ExpectNear(CameraAt(), view->cameraTutorialPosition);

    procedures["ScreenHomeLock"]();
    EXPECT_FALSE(view->sceenHomeCanvasGroup->blocksRaycasts());
    procedures["ScreenHomeUnlock"]();
    EXPECT_TRUE(view->sceenHomeCanvasGroup->blocksRaycasts());
}

TEST_F(MetaMapViewTest, TriggersCallTheTutorialUntilItLeaves) {
    Make({metatest::Map({1}, {Batch(1, {0})})});
    View();
    tolvanne::ITutorialTrigger::Procedures join, leave;
    view->GetEventRegistrationProcedures(join);
    view->GetEventDeregistrationProcedures(leave);
    for (const char* name : {"OnTapToContinueClicked", "OnLevelUpRewardGiven", "OnLastMapCompletion"}) {
        EXPECT_TRUE(join.count(name)) << name;
        EXPECT_TRUE(leave.count(name)) << name;
    }
    int taps = 0, last = 0, chests = 0;
    // The handlers are shared pointers, and the same pointer goes to join and later to leave,
    // which tells the view which handler to drop.
    auto tap = std::make_shared<const std::function<void()>>([&taps] { ++taps; });
    auto end = std::make_shared<const std::function<void()>>([&last] { ++last; });
    auto chest = std::make_shared<const std::function<void()>>([&chests] { ++chests; });
    join["OnTapToContinueClicked"](tap);
    join["OnLastMapCompletion"](end);
    join["OnLevelUpRewardGiven"](chest);
    view->onTapToContinueClicked.Invoke();
    view->onLastMapCompletion.Invoke();
    // No chest on top of the (empty) reward inventory: nothing.
    model->onLevelUpRewardGiven.Invoke();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(chests, 0);
    leave["OnTapToContinueClicked"](tap);
    leave["OnLastMapCompletion"](end);
    view->onTapToContinueClicked.Invoke();
    view->onLastMapCompletion.Invoke();
    // The counts stay at 1 after a second Invoke, so leaving really removed the handlers and the
    // events can still be raised with nobody listening.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(last, 1);
}

}  // namespace

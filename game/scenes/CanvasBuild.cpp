/*
 * Builds the parts of the game canvas that surround the board: the buttons leading to the meta
 * screens, the paged meta screens with their tab bar and play button, and a separate cover canvas
 * for transitions. The work is wiring: objects are created in code and handed to the
 * CanvasController already on the canvas, which keeps the references, positions and timings.
 * GameCanvas needs that controller, and looks up the board screen and several services by name, so
 * those have to exist first. AttachTopPanel is a separate step that belongs after GameCanvas,
 * because it puts the panel last among the canvas's children and the meta screens would otherwise
 * be added above it. Press handlers hold a Ref and test it before use.
 */
#include "game/scenes/CanvasBuild.h"

#include <array>
#include <memory>
#include <string>

#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayController.h"
#include "board/view/BoardViewController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EmptyGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "events/LeaderboardControllerProxy.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/BoardScreenBuild.h"
#include "game/scenes/InfoPanelBuild.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "meta/ItemDiscoveryProxy.h"
#include "meta/MetaMapProxy.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/TransitionView.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kInk{0.16f, 0.2f, 0.3f, 1};
constexpr engine::Color kLight{0.98f, 0.97f, 0.93f, 1};
constexpr engine::Color kBar{0.1f, 0.18f, 0.34f, 1};
constexpr engine::Color kCover{0.06f, 0.08f, 0.14f, 1};
constexpr engine::Color kToMeta{0.99f, 0.78f, 0.28f, 1};
constexpr engine::Color kToMetaTop{0.96f, 0.9f, 0.76f, 1};
constexpr const char* kRoundTile = "UI/AdsAvailable";
constexpr const char* kHomePicture = "Meta/IconHome";
// The bottom one under the inventory button in the bottom area's left column, clear of the
// developer strip along the edge; the top one under the level badge, above the order cards.
constexpr engine::Vector2 kToMetaBottomSize{200, 76};
// The x value is the button's left edge: the column centre less half the width, 160 - 100 = 60, so
// the button spans 60 to 260 and stays centred if its width changes.
constexpr engine::Vector2 kToMetaBottomPlace{BoardScreenBuild::kLeftColumnCentre - kToMetaBottomSize.x / 2,
                                             InfoPanelBuild::kBottomClearance + 4};
constexpr engine::Vector2 kToMetaTopSize{96, 76};
// Measured from the top-left corner the button is anchored to, so a negative y moves it down the
// screen.
constexpr engine::Vector2 kToMetaTopPlace{32, -164};
// Beyond any screen edge: the cover's frame panels reach this far out from the window.
constexpr float kFar = 6000;
// The canvas's scene data with the tutorial: its client and trigger id and its screen targets.
constexpr int kTutorialId = 10;
constexpr int kPlayButtonTarget = 120;
// With five tabs these ids run from 121 to 125, directly followed by the two to-meta ids. A sixth
// screen would take 126 and collide with the bottom to-meta button's target.
constexpr int kTabTargetsFrom = 121;  // one per tab, in MetaScreenId order
constexpr int kToMetaBottomTarget = 126;
constexpr int kToMetaTopTarget = 127;

// One row describes both a page and its tab. The name does more than label objects: it names the
// page, gives the tab its "Tab" name and completes the icon path, so "Shop" loads "Meta/IconShop"
// and renaming a row needs a matching sprite.
struct Screen {
    const char* name;
    const char* titleTerm;
    const char* title;
    engine::Color background;
    // Without its feature the tab shows the coming-soon note instead of the page.
    bool comingSoon;
};

// The row order has to follow MetaScreenId. Row indices are compared with its Home and Shop
// values, passed to the controller's click methods and added to the tutorial ids. A missing row
// would still compile, but would leave null names that the tab code turns into a std::string.
constexpr std::array<Screen, kMetaScreenCount> kScreens{{
    {"Collection", "UI/SCREEN_COLLECTION", "Collection", {0.55f, 0.42f, 0.72f, 1}, false},
    {"PetMission", "UI/SCREEN_PET_MISSION", "Adventures", {0.3f, 0.62f, 0.6f, 1}, true},
    {"Home", "UI/SCREEN_HOME", "Home", {0.5f, 0.74f, 0.95f, 1}, false},
    {"Tamagotchi", "UI/SCREEN_TAMAGOTCHI", "Pet", {0.9f, 0.55f, 0.62f, 1}, true},
    {"Shop", "UI/SCREEN_SHOP", "Shop", {0.92f, 0.72f, 0.32f, 1}, false},
}};

// By default the label fills its parent; min and max are anchor fractions of the parent for
// captions that share the space. Raycasts are off so that a tap on the words reaches the button
// underneath.
engine::Text* Caption(engine::GameObject* parent, const char* name, const std::string& text, int size,
                      engine::Color color, engine::Vector2 min = {0, 0}, engine::Vector2 max = {1, 1}) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, color,
                                    engine::TextAnchor::MiddleCenter);
    label->setRaycastTarget(false);
    return label;
}

// The graphic gives the button its tap area and its press visuals. The sound proxy may be null, as
// it is for the tab bar's blocker.
CustomButton* Button(engine::GameObject* go, engine::Graphic* graphic, SFXProxy* sfx) {
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(graphic);
    button->sfxProxy = sfx;
    return button;
}

// Sliced drawing keeps the sprite's corners unstretched, so one tile serves both the 200 by 76 and
// the 96 by 76 button.
engine::Image* RoundTile(engine::GameObject* go, engine::Color color) {
    auto* image = SceneBuild::Panel(go, color);
    image->setSprite(engine::Sprites::Get(kRoundTile));
    image->setType(engine::ImageType::Sliced);
    return image;
}

// The anchors set the box the picture may use, as fractions of the button. Preserving the aspect
// fits the picture inside that box undistorted, whatever the button's proportions.
void HomePicture(engine::GameObject* button, engine::Vector2 min, engine::Vector2 max) {
    auto* picture = SceneBuild::Panel(SceneBuild::Node(button, "Icon", min, max), engine::Color::white());
    picture->setSprite(engine::Sprites::Get(kHomePicture));
    picture->setPreserveAspect(true);
    picture->setRaycastTarget(false);
}

// Reuses a group that is already on the object, so it can be called on objects built elsewhere
// without stacking a second CanvasGroup on them.
engine::CanvasGroup* Group(engine::GameObject* go) {
    auto* group = go->GetComponent<engine::CanvasGroup>();
    return group ? group : go->AddComponent<engine::CanvasGroup>();
}

// The board's two to-meta buttons, each with the Home picture: in the bottom area's left column,
// under the inventory button, with its word beside the picture; under the level badge, the picture
// alone on a round tile. Both do what the bottom one does.
void ToMetaButtons(CanvasController* controller, engine::GameObject* board, SFXProxy* sfx) {
    auto* bottom =
        SceneBuild::Anchored(board, "ToMetaButtonBottom", {0, 0}, kToMetaBottomSize, kToMetaBottomPlace);
    auto* bottomImage = RoundTile(bottom, kToMeta);
    HomePicture(bottom, {0.04f, 0.08f}, {0.38f, 0.92f});
    PresentationBuild::Keyed(Caption(bottom, "Label", PresentationBuild::Text("UI/TO_HOME", "Home"), 38, kInk,
                                     {0.38f, 0}, {0.98f, 1}),
                             "UI/TO_HOME", "Home");
    // Has to be assigned before the top button is wired below, which takes its reference from this
    // field.
    controller->toMetaButton = Button(bottom, bottomImage, sfx);
    controller->bottomToMetaPanelCanvasGroup = Group(bottom);
    bottom->AddComponent<TutorialTarget>()->targetID = kToMetaBottomTarget;

    auto* top = SceneBuild::Anchored(board, "ToMetaButtonTop", {0, 1}, kToMetaTopSize, kToMetaTopPlace);
    auto* topImage = RoundTile(top, kToMetaTop);
    HomePicture(top, {0.12f, 0.12f}, {0.88f, 0.88f});
    auto* topButton = Button(top, topImage, sfx);
    controller->topToMetaPanelCanvasGroup = Group(top);
    top->AddComponent<TutorialTarget>()->targetID = kToMetaTopTarget;
    // The top button forwards to the bottom one's onClick instead of having an action of its own.
    // Handlers attached to the bottom button later, outside this function, therefore serve both,
    // and a press does nothing once the reference yields null.
    const engine::Ref<CustomButton> main(controller->toMetaButton.get());
    topButton->onClick.Add([main] {
        if (CustomButton* button = main.get()) button->onClick.Invoke();
    });
}

// Five pages side by side; the view is moved by the tabs only.
engine::GameObject* Pages(CanvasController* controller, engine::GameObject* meta) {
    auto* view = SceneBuild::Node(meta, "ScrollView");
    view->AddComponent<engine::RectMask2D>();
    // The anchors run from 0 to 5 horizontally, making the content five views wide, and the mask
    // on the view clips the pages outside it. The left pivot makes the content's x position the
    // offset of the first page's left edge.
    auto* content = SceneBuild::Node(view, "Pages", {0, 0}, {kMetaScreenCount, 1});
    SceneBuild::RectOf(content)->setPivot({0, 0.5f});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->setContent(SceneBuild::RectOf(content));
    scroll->setViewport(SceneBuild::RectOf(view));
    // Both axes are off so that a drag cannot move the pages; the ScrollRect serves as the holder
    // of content and viewport that the controller is given to move.
    scroll->setHorizontal(false);
    scroll->setVertical(false);
    scroll->setMovementType(engine::ScrollRect::MovementType::Clamped);
    scroll->setInertia(false);
    controller->scrollRect = scroll;
    for (int i = 0; i < kMetaScreenCount; ++i) {
        const Screen& s = kScreens[static_cast<std::size_t>(i)];
        // A page takes a fifth of the content, which is exactly one view width. Home, at index 2,
        // gets the anchors 0.4 to 0.6.
        const float f = 1.0f / kMetaScreenCount;
        auto* page = SceneBuild::Node(content, s.name, {f * static_cast<float>(i), 0},
                                      {f * static_cast<float>(i + 1), 1});
        auto* background = SceneBuild::FullScreenPanel(SceneBuild::Node(page, "Background"), s.background);
        // Home is the meta map, drawn by its camera below the canvas: the page lets it through.
        if (i == static_cast<int>(MetaScreenId::Home)) background->setColor(engine::Color{1, 1, 1, 0});
        background->setRaycastTarget(false);
        // Every title under the top panel; Home's is dark, over the map's open land.
        const bool home = i == static_cast<int>(MetaScreenId::Home);
        const engine::Vector2 titleMin{0.05f, 0.78f};
        const engine::Vector2 titleMax{0.95f, 0.85f};
        auto* title =
            PresentationBuild::Keyed(Caption(page, "Title", PresentationBuild::Text(s.titleTerm, s.title), 84,
                                             kLight, titleMin, titleMax),
                                     s.titleTerm, s.title);
        title->setFontStyle(engine::FontStyle::Bold);
        // Replaces the light colour the caption was created with, which the other four titles
        // keep.
        if (home) title->setColor(kBar);
    }
    return view;
}

AnimationUnit Unit(AnimationTarget target, float seconds) {
    AnimationUnit u;
    u.animationTarget = target;
    u.duration = seconds;
    return u;
}

// Stage 0: the label, the icon's scale, the icon's rise (its ends set per tab when it plays), the
// background's size.
AnimationData TabAnimation(bool unfold) {
    // Folding is the mirror of unfolding: the same units with their ends swapped, and slightly
    // quicker at 0.15 seconds against 0.2.
    const float seconds = unfold ? 0.2f : 0.15f;
    AnimationUnit label = Unit(AnimationTarget::LocalScale, seconds);
    label.fromVector3 = unfold ? engine::Vector3{0, 0, 0} : engine::Vector3::one();
    label.toVector3 = unfold ? engine::Vector3::one() : engine::Vector3{0, 0, 0};
    AnimationUnit icon = Unit(AnimationTarget::LocalScale, seconds);
    const engine::Vector3 big{1.2f, 1.2f, 1};
    icon.fromVector3 = unfold ? engine::Vector3::one() : big;
    icon.toVector3 = unfold ? big : engine::Vector3::one();
    // Carries just a target and a duration, since the resting height of an icon is not known here.
    AnimationUnit rise = Unit(AnimationTarget::LocalPosition, seconds);
    AnimationUnit size = Unit(AnimationTarget::SizeDelta, seconds);
    // These have to equal the size BottomPanel gives the tab backgrounds when it builds them. A
    // tab starts folded, so a different value here would make its background jump at the start of
    // the first unfold.
    const engine::Vector2 folded{CanvasBuild::kTabFoldedWidth, CanvasBuild::kTabFoldedHeight};
    const engine::Vector2 unfolded{CanvasBuild::kTabUnfoldedWidth, CanvasBuild::kTabUnfoldedHeight};
    size.fromVector2 = unfold ? folded : unfolded;
    size.toVector2 = unfold ? unfolded : folded;
    AnimationStage stage;
    // The stage lasts as long as its units, which all share this one duration, so none is cut
    // short and no idle time follows.
    stage.loopDuration = seconds;
    stage.units = {label, icon, rise, size};
    AnimationData data;
    data.stages = {stage};
    return data;
}

// The tab bar with its blocker, and the play button above its right end.
void BottomPanel(CanvasController* controller, engine::GameObject* meta, SFXProxy* sfx) {
    auto* panel =
        SceneBuild::Anchored(meta, "BottomPanel", {0.5f, 0}, {1080, CanvasBuild::kBottomPanelHeight});
    auto* panelRect = SceneBuild::RectOf(panel);
    // Turns the fixed-width panel into one stretched along the bottom edge. With the anchors at
    // both sides, a size delta of 0 in x means exactly the parent's width, so the 1080 given at
    // creation no longer counts.
    panelRect->setAnchorMin({0, 0});
    panelRect->setAnchorMax({1, 0});
    panelRect->setSizeDelta({0, CanvasBuild::kBottomPanelHeight});
    // Fills the lower 80 percent of the panel. The tabs and the blocker still use its full height.
    SceneBuild::Panel(SceneBuild::Node(panel, "Background", {0, 0}, {1, 0.8f}), kBar);
    controller->bottomPanel = panelRect;
    controller->bottomPanelCanvasGroup = Group(panel);
    // Lowers the panel by its whole height and 40 units more, so nothing of it peeks over the
    // screen's bottom edge.
    controller->bottomPanelHiddenPosition = {0, -CanvasBuild::kBottomPanelHeight - 40, 0};

    controller->blueOnScreen = engine::Sprites::Get("Meta/TabSelected");
    controller->blueOffScreen = engine::Sprites::Get("Meta/Tab");
    controller->xDefaultBottomButtonSize = CanvasBuild::kTabFoldedWidth;
    controller->yDefaultBottomButtonSize = CanvasBuild::kTabFoldedHeight;
    // Captured by the tab handlers in place of the raw pointer, so that a press can check that the
    // controller is still there.
    const engine::Ref<CanvasController> canvas(controller);
    for (int i = 0; i < kMetaScreenCount; ++i) {
        const Screen& s = kScreens[static_cast<std::size_t>(i)];
        // Centre of the tab's fifth of the bar: 0.1, 0.3, 0.5, 0.7 and 0.9 of the width.
        const float x = (static_cast<float>(i) + 0.5f) / kMetaScreenCount;
        auto* tab = SceneBuild::Anchored(panel, (std::string(s.name) + "Tab").c_str(), {x, 0},
                                         {CanvasBuild::kTabWidth, CanvasBuild::kBottomPanelHeight});
        // The pivot at the bottom centre keeps the tab standing on the bar's lower edge and
        // centred on x.
        SceneBuild::RectOf(tab)->setPivot({0.5f, 0});
        // An invisible graphic over the whole column takes the taps. The tap area thus stays the
        // same while the background folds and unfolds, and the pictures and label on top have
        // their raycasts off to let taps through.
        auto* hit = tab->AddComponent<engine::EmptyGraphic>();
        auto* button = Button(tab, hit, sfx);
        tab->AddComponent<TutorialTarget>()->targetID = kTabTargetsFrom + i;
        auto* background =
            SceneBuild::Anchored(tab, "Background", {0.5f, 0},
                                 {CanvasBuild::kTabFoldedWidth, CanvasBuild::kTabFoldedHeight}, {0, 18});
        auto* image = SceneBuild::Panel(background, engine::Color::white());
        // Tabs are all built in the folded, unselected look; selecting one is left to the
        // controller.
        image->setSprite(controller->blueOffScreen);
        image->setType(engine::ImageType::Sliced);
        image->setRaycastTarget(false);
        auto* icon = SceneBuild::Anchored(tab, "Icon", {0.5f, 0}, {104, 104}, {0, 40});
        auto* iconImage = SceneBuild::Panel(icon, engine::Color::white());
        iconImage->setSprite(engine::Sprites::Get(std::string("Meta/Icon") + s.name));
        iconImage->setRaycastTarget(false);
        auto* label = SceneBuild::Anchored(tab, "Label", {0.5f, 0}, {CanvasBuild::kTabWidth, 50}, {0, 26});
        PresentationBuild::Keyed(SceneBuild::Label(label, PresentationBuild::Text(s.titleTerm, s.title), 36,
                                                   kLight, engine::TextAnchor::MiddleCenter),
                                 s.titleTerm, s.title)
            ->setRaycastTarget(false);
        // These five lists run in parallel: entry i in each belongs to the tab of screen i. Add to
        // all of them once per tab, without skipping, or later tabs would be matched with another
        // tab's parts.
        controller->uiButtons.emplace_back(button);
        controller->uiButtonsBackground.emplace_back(SceneBuild::RectOf(background));
        controller->uiButtonsIcons.emplace_back(icon->transform());
        controller->uiButtonsText.emplace_back(label->transform());
        controller->screensBackgrounds.emplace_back(image);
        // The editor's bindings of the tabs.
        std::function<void(CanvasController&)> press;
        // The coming-soon flag is tested first, so it wins over the Shop case. As the table
        // stands, tabs 1 and 3 show the note, tab 4 opens the shop, and tabs 0 and 2 go through
        // OnClick with their index.
        if (s.comingSoon)
            press = [i](CanvasController& c) { c.OnClickComingSoon(i); };
        else if (i == static_cast<int>(MetaScreenId::Shop))
            press = [](CanvasController& c) { c.OnClickShop(true); };
        else
            press = [i](CanvasController& c) { c.OnClick(i); };
        // Both captures are copies, because press is a local of this loop pass and the handler
        // runs long after it has ended.
        button->onClick.Add([canvas, press] {
            if (CanvasController* c = canvas.get()) press(*c);
        });
    }
    controller->unfoldBottomPanelAnimation = TabAnimation(true);
    controller->foldBottomPanelAnimation = TabAnimation(false);

    // Over the whole bar while its selection is blocked: taps land on nothing.
    auto* blocker = SceneBuild::Node(panel, "BottomUIBlocker");
    // Added after the tabs, so it lies over them and receives the taps first. The button on it
    // gets no handler and no sound here; the faint tint also dims the bar.
    auto* blockerImage = SceneBuild::Panel(blocker, engine::Color{0, 0, 0, 0.25f});
    controller->bottomUIBlocker = Button(blocker, blockerImage, nullptr);

    // Anchored to the bottom-right corner: 36 units in from the right edge and 36 above the top of
    // the tab panel.
    auto* play = SceneBuild::Anchored(meta, "PlayButton", {1, 0}, {300, 150},
                                      {-36, CanvasBuild::kBottomPanelHeight + 36});
    auto* playImage = SceneBuild::Panel(play, engine::Color::white());
    playImage->setSprite(engine::Sprites::Get("Meta/PlayButton"));
    playImage->setType(engine::ImageType::Sliced);
    PresentationBuild::Keyed(Caption(play, "Label", PresentationBuild::Text("UI/PLAY", "Play"), 64, kLight),
                             "UI/PLAY", "Play")
        ->setFontStyle(engine::FontStyle::Bold);
    controller->toBoardButton = Button(play, playImage, sfx);
    controller->playButton = SceneBuild::RectOf(play);
    controller->playButtonCanvasGroup = Group(play);
    play->AddComponent<TutorialTarget>()->targetID = kPlayButtonTarget;
}

// A dark frame around a centred window: four panels hang off the window's edges, so they close
// in as the window shrinks and leave the screen when it opens past it.
TransitionView* Cover() {
    // Has no parent, so it is a root canvas with its own sorting order, and the canvas groups that
    // hide the board or meta side do not affect it.
    auto* root = SceneBuild::Node(nullptr, "TransitionCanvas");
    SceneBuild::RootCanvas(root, CanvasBuild::kCoverSortingOrder);
    auto* window = SceneBuild::Anchored(root, "Window", {0.5f, 0.5f}, {0, 0});
    SceneBuild::RectOf(window)->setPivot({0.5f, 0.5f});
    struct Side {
        const char* name;
        engine::Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // Top and Bottom reach kFar past the window on both sides and so cover the corners; Left and
    // Right need just the window's height. With the window at zero size, Top and Bottom meet in
    // the middle and cover the screen by themselves.
    const Side sides[] = {
        {"Top", {0, 1}, {1, 1}, {-kFar, 0}, {kFar, kFar}},
        {"Bottom", {0, 0}, {1, 0}, {-kFar, -kFar}, {kFar, 0}},
        {"Left", {0, 0}, {0, 1}, {-kFar, 0}, {0, 0}},
        {"Right", {1, 0}, {1, 1}, {0, 0}, {kFar, 0}},
    };
    for (const Side& side : sides) {
        auto* panel = SceneBuild::Node(window, side.name, side.anchorMin, side.anchorMax);
        // The anchors sit on the window's edges and the offsets are constant, so changing the
        // window's size moves all four panels without touching them.
        SceneBuild::RectOf(panel)->setOffsetMin(side.offsetMin);
        SceneBuild::RectOf(panel)->setOffsetMax(side.offsetMax);
        SceneBuild::Panel(panel, kCover);
    }
    auto* view = root->AddComponent<TransitionView>();
    view->mainRectTransform = SceneBuild::RectOf(window);
    // Open just past the edges of a portrait screen, so the frame shows for most of each half.
    view->maxSize = {1400, 2400};
    // Eases from value 0 at time 0 to value 1 at time 1, slow at both ends.
    view->animationCurve =
        std::make_shared<const engine::AnimationCurve>(engine::AnimationCurve::EaseInOut(0, 0, 1, 1));
    // Starts fully open, so the cover hides nothing before a transition runs. On a 1080 by 1920
    // canvas the panels' inner edges lie 160 units outside the left and right sides and 240 beyond
    // the top and bottom.
    SceneBuild::RectOf(window)->setSizeDelta(view->maxSize);
    return view;
}

}  // namespace

// Moves an already built top panel onto the canvas and records where it goes when hidden. With a
// null controller or panel nothing changes. The position and height are read after the move, since
// a rect's size can depend on its parent.
void CanvasBuild::AttachTopPanel(CanvasController* controller, engine::GameObject* panel) {
    if (!controller || !panel) return;
    // Above both sides, so it stays on the Home screen when the board screen's group hides.
    panel->transform()->SetParent(controller->transform(), false);
    // This order holds only until another child is added to the canvas, which is why the meta
    // screens should be there already.
    panel->transform()->SetAsLastSibling();
    auto* rect = SceneBuild::RectOf(panel);
    controller->topPanel = rect;
    controller->currencyCanvasGroup = Group(panel);
    const engine::Vector2 shown = rect ? rect->anchoredPosition() : engine::Vector2{0, 0};
    const float height = rect ? rect->rect().height : 0;
    // Raises the panel by its own height and 60 units more. Shown at y -20 with a height of 250,
    // for example, it hides at y 290. Without a rect the result is simply {0, 60}.
    controller->topPanelHiddenPosition = {shown.x, shown.y + height + 60, 0};
}

// Fills in the controller that is already on the canvas, and builds nothing at all if there is
// none. It adds components and children each time it runs, so it is meant to run once per canvas.
void CanvasBuild::GameCanvas(engine::GameObject* canvas) {
    auto* controller = canvas->GetComponent<CanvasController>();
    if (!controller) return;
    canvas->AddComponent<CanvasControllerProxy>();
    // The client and the trigger share one id, so the two have to be changed together.
    canvas->AddComponent<TutorialClientProxy>()->id = kTutorialId;
    canvas->AddComponent<TutorialTriggerProxy>()->id = kTutorialId;
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    // A single object carries the forwarding components created here, while the proxies that
    // belong to existing scene objects are looked up by name.
    auto* services = engine::GameObject::Create("CanvasControllerServices");
    controller->analyticsConfig = GameAssets::DTDAnalytics();
    controller->gameplayController = SceneBuild::FindIn<GameplayController>("GameplayController");
    // Its own forwarding component: a lookup by name can find the loading scene's controller,
    // which goes with that scene.
    controller->animationProxy = services->AddComponent<AnimationProxy>();
    controller->itemDiscoveryProxy = services->AddComponent<ItemDiscoveryProxy>();
    controller->economyProxy = SceneBuild::FindIn<EconomyProxy>("EconomyController");
    controller->leaderboardControllerProxy = services->AddComponent<LeaderboardControllerProxy>();
    controller->metaMapProxy = services->AddComponent<MetaMapProxy>();
    controller->commandBufferControllerProxy =
        SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    controller->floatingTextProxy = services->AddComponent<FloatingTextProxy>();
    controller->localizationProxy = services->AddComponent<LocalizationProxy>();
    controller->iapShopProxy = services->AddComponent<IAPShopProxy>();
    controller->startOnBoard = true;
    controller->transitionTimeInSeconds = kTransitionSeconds;
    controller->screenChangeAnimationTimeInSeconds = kScreenScrollSeconds;
    controller->bottomPanelAnimationTimeInSeconds = kPanelSlideSeconds;

    // The board side: the board screen and what sits on it.
    if (engine::GameObject* board = SceneBuild::FindObject("BoardScreen")) {
        // The board's group goes in first and the canvas background's follows below, so the two
        // are listed together as the board side.
        controller->canvasGroupsBoard.emplace_back(Group(board));
        // Depends on the board screen having been found: without it, neither to-meta button is
        // made and toMetaButton is not set here.
        ToMetaButtons(controller, board, sfx);
        if (auto* view = board->GetComponent<BoardViewController>(); view && view->storageButton) {
            // The bottom area has no reference of its own, so it is reached as the storage
            // button's parent. Moving that button under another object would change which area is
            // treated as the bottom panel.
            engine::GameObject* storage = view->storageButton->gameObject();
            controller->storagePanelCanvasGroup = Group(storage);
            if (engine::Transform* area = storage->transform()->parent())
                controller->bottomBoardPanelCanvasGroup = Group(area->gameObject());
        }
    }

    // The canvas's own background belongs to the board side: the meta map shows where it hides.
    if (engine::Transform* background = canvas->transform()->Find("Background"))
        controller->canvasGroupsBoard.emplace_back(Group(background->gameObject()));

    // The meta side, drawn over the board side while it shows.
    auto* meta = SceneBuild::Node(canvas, "MetaScreens");
    // One group on the root covers the pages, the tab bar and the play button, so the meta side
    // can be faded or blocked as a whole.
    controller->canvasGroupsMeta.emplace_back(Group(meta));
    Pages(controller, meta);
    BottomPanel(controller, meta, sfx);

    // The cover lives outside this canvas, and the controller is given its view as the link to it.
    controller->transitionView = Cover();
}

}  // namespace tolvanne

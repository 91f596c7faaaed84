/*
 * Builds the storage popup and the separate object that controls it. StoragePopup creates the
 * controller's object inactive, builds the window and slot grid, fills in the controller's fields
 * and activates the object last. SlotTemplate supplies the recipe from which the pool makes slots,
 * UnlockButton writes its two faces straight into the controller, and OpenButton turns the board's
 * storage rectangle into a button. The board, gameplay model and shared proxies must be in the
 * scene first, as they are looked up once.
 */
#include "game/scenes/StoragePopupBuild.h"

#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/panels/StorageController.h"
#include "board/panels/StorageItemView.h"
#include "board/panels/StoragePool.h"
#include "board/view/BoardViewController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialTriggerProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

constexpr engine::Color kDim{0, 0, 0, 0.55f};
using palette::kInk;
using palette::kWindow;
constexpr engine::Color kSlot{0.9f, 0.84f, 0.72f, 1};
// Slightly transparent, so the slot beneath still shows faintly through the lock.
constexpr engine::Color kLocked{0.45f, 0.42f, 0.4f, 0.85f};
constexpr engine::Color kUnlock{0.35f, 0.62f, 0.45f, 1};
constexpr engine::Color kClose{0.8f, 0.36f, 0.3f, 1};
constexpr engine::Color kInfo{0.3f, 0.5f, 0.8f, 1};
// Side of a square slot in canvas units, shared by the template, the grid and the unlock button.
// At the 1080 reference width the slot area is 1080 x 0.92 x 0.9, about 894 units: three columns
// take 3 x 270 + 2 x 24 = 858 and fit, while four would need 1152.
constexpr float kCell = 270;
constexpr float kSpacing = 24;

engine::Text* Caption(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                      const std::string& text, int size, engine::Color color = kInk) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, color,
                                    engine::TextAnchor::MiddleCenter);
    // Captions sit over buttons and must not catch their taps.
    label->setRaycastTarget(false);
    return label;
}

// Adds a new group on each call and does not look for an existing one, so call it once per object.
engine::CanvasGroup* Group(engine::GameObject* go) {
    return go->AddComponent<engine::CanvasGroup>();
}

// One slot: background, item picture, locked frame, and the item and info buttons over the picture.
engine::Template SlotTemplate() {
    // The builder captures nothing and works from the root it is given, so it can still run after
    // StoragePopup has returned. Every field of the view that points into the slot is set here,
    // which keeps slots independent of each other.
    return {"StorageSlot", [](engine::GameObject& root) {
                auto* rect = root.AddComponent<engine::RectTransform>();
                rect->setSizeDelta({kCell, kCell});
                // The background, picture and lock ignore raycasts; taps on a slot are left to the
                // two buttons built last.
                SceneBuild::Panel(&root, kSlot)->setRaycastTarget(false);
                auto* view = root.AddComponent<StorageItemView>();
                view->mainCanvasGroup = Group(&root);
                view->rectTransform = rect;
                view->configurableSettings = GameAssets::GameplaySettings();

                // Inset by 12% on each side, which leaves a picture area of 0.76 x 270, about 205
                // units. It has its own group so that it can fade without the slot's background.
                auto* picture = SceneBuild::Node(&root, "Picture", {0.12f, 0.12f}, {0.88f, 0.88f});
                view->imageOfItem = SceneBuild::Panel(picture, engine::Color::white());
                view->imageOfItem->setRaycastTarget(false);
                view->imageOfItemCanvasGroup = Group(picture);

                auto* locked = SceneBuild::Node(&root, "Locked");
                SceneBuild::Panel(locked, kLocked)->setRaycastTarget(false);
                PresentationBuild::Keyed(
                    Caption(locked, "Lock", {0, 0}, {1, 1}, "", 44, engine::Color::white()),
                    "UI/STORAGE_LOCKED", "Locked");
                view->BlockedStateFrameCanvasGroup = Group(locked);

                // A single group holds both buttons, so the view can switch them together. They
                // come after the lock frame and therefore lie over it.
                auto* buttons = SceneBuild::Node(&root, "Buttons");
                view->customButtonCanvasGroup = Group(buttons);
                auto* item = SceneBuild::Node(buttons, "ItemButton");
                // Fully transparent, yet still a raycast target: it makes the whole slot tappable
                // without covering the picture. Removing the image would leave the button with
                // nothing to hit.
                auto* itemImage = SceneBuild::Panel(item, engine::Color{1, 1, 1, 0});
                view->buttonOnItem = item->AddComponent<CustomButton>();
                view->buttonOnItem->setTargetGraphic(itemImage);
                // Created after the item button so that it lies on top, and taps in this corner,
                // about 70 units square, open the info instead of reaching the item.
                auto* info = SceneBuild::Node(buttons, "InfoButton", {0.72f, 0.72f}, {0.98f, 0.98f});
                auto* infoImage = SceneBuild::Panel(info, kInfo);
                view->infoButton = info->AddComponent<CustomButton>();
                view->infoButton->setTargetGraphic(infoImage);
                Caption(info, "Label", {0, 0}, {1, 1}, "i", 48, engine::Color::white());
            }};
}

// The unlock button: an ad face (icon and progress) and a gem face (price), one shown at a time.
CustomButton* UnlockButton(engine::GameObject* window, StorageController* controller, SFXProxy* sfx) {
    // A child of the window and not of the slots object, so the grid does not give it a cell. The
    // equal anchors leave it without a size until the next lines make it 270 - 40 = 230 units
    // square, a little smaller than the slot.
    auto* go = SceneBuild::Node(window, "GetSlotButton", {0.5f, 0.5f}, {0.5f, 0.5f});
    auto* rect = engine::RectTransform::From(go->transform());
    rect->setSizeDelta({kCell - 40, kCell - 40});
    auto* image = SceneBuild::Panel(go, kUnlock);
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(image);
    button->sfxProxy = sfx;

    // Both faces fill the same button and start out visible; the controller gets a group for each
    // so that it can show one and hide the other.
    auto* adFace = SceneBuild::Node(go, "AdFace");
    controller->forAdsState = Group(adFace);
    auto* icon = SceneBuild::Node(adFace, "AdIcon", {0.25f, 0.42f}, {0.75f, 0.92f});
    controller->removeForAdImage = SceneBuild::Panel(icon, engine::Color::white());
    controller->removeForAdImage->setRaycastTarget(false);
    // The icon is built without a picture, and the controller holds both sprites to choose from.
    // The progress and price texts are likewise left blank for it to fill.
    controller->removeForAdSpriteActive = engine::Sprites::Get("Storage/AdActive");
    controller->removeForAdSpriteInactive = engine::Sprites::Get("Storage/AdInactive");
    controller->removeForAdButtonText =
        Caption(adFace, "Progress", {0, 0.05f}, {1, 0.42f}, "", 56, engine::Color::white());

    auto* gemFace = SceneBuild::Node(go, "GemFace");
    controller->forHardCurrencyState = Group(gemFace);
    auto* gem = SceneBuild::Panel(SceneBuild::Node(gemFace, "Gem", {0.25f, 0.45f}, {0.75f, 0.95f}),
                                  engine::Color::white());
    gem->setSprite(engine::Sprites::Get("icon_gem"));
    gem->setPreserveAspect(true);
    gem->setRaycastTarget(false);
    controller->removeForHardCurrencyText =
        Caption(gemFace, "Price", {0, 0.05f}, {1, 0.45f}, "", 56, engine::Color::white());
    // Stays hidden until something activates it, so the blank texts and overlapping faces are not
    // seen before they are set up.
    go->SetActive(false);
    return button;
}

// The board screen's storage button opens the popup.
CustomButton* OpenButton() {
    // The search skips inactive objects, so the board view has to be active at this point to be
    // found.
    auto* board = SceneBuild::InScene<BoardViewController>();
    engine::RectTransform* storage = board ? board->storageButton.get() : nullptr;
    // With no board view or no storage rectangle the result is null, and the popup is still built,
    // just without a button to open it.
    if (!storage) return nullptr;
    auto* button = storage->gameObject()->AddComponent<CustomButton>();
    // Reuses the image already on the board's object, so the button keeps its look.
    button->setTargetGraphic(storage->gameObject()->GetComponent<engine::Image>());
    return button;
}

}  // namespace

void StoragePopupBuild::StoragePopup() {
    auto* model = SceneBuild::InScene<GameplayController>();
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    // A root of its own, apart from the popup, so the popup can be switched off without switching
    // off its controller.
    auto* go = engine::GameObject::Create("StorageController");
    // The editor fields are in place before the controller wakes.
    go->SetActive(false);
    auto* controller = go->AddComponent<StorageController>();

    auto* popup = SceneBuild::Node(nullptr, "StoragePopup");
    SceneBuild::RootCanvas(popup, kSortingOrder);
    SceneBuild::Panel(popup, kDim);
    auto* window = SceneBuild::Node(popup, "Window", {0.04f, 0.3f}, {0.96f, 0.72f});
    SceneBuild::Panel(window, kWindow);
    // On the window and not on the root, so the show and hide animations fade the window while the
    // dim stays outside the group.
    auto* group = Group(window);
    PresentationBuild::Keyed(Caption(window, "Title", {0.05f, 0.84f}, {0.8f, 0.97f},
                                     PresentationBuild::Text("UI/STORAGE_TITLE", "Storage"), 72),
                             "UI/STORAGE_TITLE", "Storage");
    auto* exit = PresentationBuild::PopupButton(window, "ExitButton", {0.85f, 0.85f}, {0.97f, 0.97f}, kClose,
                                                "X", sfx);

    auto* slots = SceneBuild::Node(window, "Slots", {0.05f, 0.04f}, {0.95f, 0.82f});
    auto* grid = slots->AddComponent<engine::GridLayoutGroup>();
    grid->setCellSize({kCell, kCell});
    grid->setSpacing({kSpacing, kSpacing});
    grid->setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(kColumns);
    grid->setChildAlignment(engine::TextAnchor::MiddleCenter);
    // The pool sits on the grid's own object and uses it as parent, so the slots it places there
    // are laid out by the grid.
    auto* pool = slots->AddComponent<StoragePool>();
    pool->itemTemplate = SlotTemplate();
    pool->poolParent = slots->transform();
    const GameplayInternalSettings* internal = GameAssets::GameplayInternal();
    // Sized for the full additional capacity from the settings. A missing asset gives an empty
    // pool instead of a crash.
    pool->setInitialPoolSize(internal ? internal->totalAdditionalStorageCapacity : 0);

    controller->analyticsConfig = GameAssets::DTDAnalytics();
    controller->storageOpenButton = OpenButton();
    controller->exitButton = exit;
    // Besides returning the button, this call sets the controller's fields for both faces, so the
    // controller must exist already. Running after the slots are built also places the button
    // above them.
    controller->getSlotButton = UnlockButton(window, controller, sfx);
    controller->gameplayController = model;
    controller->storagePopup = popup;
    // Must be the same transform as the pool's parent, so that controller and pool work on one
    // list of slots.
    controller->parentContentList = slots->transform();
    controller->storagePool = pool;
    controller->adsProxy = SceneBuild::InScene<AdsProxy>();
    // These proxies are added to the controller's own object, which is still inactive, so they
    // wake together with it. The ones fetched by search are shared with the rest of the scene.
    controller->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    controller->treeViewPopupProxy = go->AddComponent<TreeViewPopupProxy>();
    controller->iapShopProxy = go->AddComponent<IAPShopProxy>();
    controller->floatingTextProxy = go->AddComponent<FloatingTextProxy>();
    controller->localizationProxy = go->AddComponent<LocalizationProxy>();
    controller->animationProxy = SceneBuild::FindIn<AnimationProxy>("AnimationController");
    controller->saveLoadProxy = GameSaveModules::Attach(go, "StorageController");
    controller->commandBufferControllerProxy =
        SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    controller->vibrationsConfig = GameAssets::Vibrations();
    controller->vibrationsProxy = SceneBuild::FindIn<VibrationsProxy>("VibrationsController");
    controller->adSpotData = {0, StoragePopupBuild::kAdPlacement};
    // Both animations drive the window and the group created above; opening gets 0.25 and closing
    // the shorter 0.2.
    controller->popupOn = PresentationBuild::PopupAnimation(window->transform(), group, true, 0.25f);
    controller->popupOff = PresentationBuild::PopupAnimation(window->transform(), group, false, 0.2f);
    // The tutorial's "HidePopup" procedure and "OnOpenPopup" event.
    go->AddComponent<TutorialClientProxy>()->id = kTutorialId;
    go->AddComponent<TutorialTriggerProxy>()->id = kTutorialId;
    // Has to stay last: activation wakes the controller, and a field assigned after this line
    // would not be there when it does.
    go->SetActive(true);
}

}  // namespace tolvanne

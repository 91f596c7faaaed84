/*
 * Builds two item-tree popups of the same shape and hands them to one controller. GameScene makes
 * the controller and calls Popup for each kind; Popup lays out the window and lets the panel
 * helpers write the objects they make into the popup's fields. It then adds the cell pool, proxies
 * and animations and stores the popup in the controller's array. The steps share state through
 * those fields, so ChainPanel has to come before the pool, whose parent is the chain's list.
 * CellTemplate hands each pool a recipe that builds and wires one cell. The chain, basket, booster
 * and sale panels start switched off.
 */
#include "game/scenes/TreePopupBuild.h"

#include <array>
#include <memory>
#include <string>

#include "board/economy/BoosterType.h"
#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/PresentationBuild.h"
#include "game/scenes/SceneBuild.h"
#include "game/scenes/ScenePalette.h"
#include "meta/ItemDiscoveryProxy.h"
#include "shell/feedback/TreeView.h"
#include "shell/feedback/TreeViewController.h"
#include "shell/feedback/TreeViewPool.h"
#include "shell/feedback/TreeViewPopup.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shop/FlashSaleProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

// Black at 0.6 opacity leaves 40% of what is behind it, so a white area under the popup shows at
// about 0.4.
constexpr engine::Color kDim{0, 0, 0, 0.6f};
using palette::kWindow;
constexpr engine::Color kPanel{0.93f, 0.88f, 0.78f, 1};
using palette::kInk;
constexpr engine::Color kClose{0.78f, 0.36f, 0.32f, 1};
constexpr engine::Color kShop{0.86f, 0.42f, 0.2f, 1};
constexpr engine::Color kSale{0.85f, 0.2f, 0.25f, 1};
constexpr engine::Color kFree{0.3f, 0.65f, 0.35f, 1};
constexpr engine::Color kImmovableTint{0.62f, 0.62f, 0.66f, 1};
constexpr engine::Vector2 kCentre{0.5f, 0.5f};
// Taken from the popup class, so the width laid out here and the width its own code works with
// stay one number.
constexpr float kPanelWidth = TreeViewPopup::kTreeViewWidth;

// One row of the booster table. The name goes into the name of the panel's object, while the
// player reads the two term and English pairs, so the name can differ from the title: Unblock is
// titled "Key booster".
struct BoosterText {
    BoosterType type;
    const char* name;
    const char* titleTerm;
    const char* titleEnglish;
    const char* textTerm;
    const char* textEnglish;
};

// The order of the rows does not matter, because BoosterPanels places each panel by its type's
// value. The values must be distinct and run from 0 to 3: the array of panels is sized by the
// number of rows, and a repeated value would overwrite an earlier panel.
constexpr std::array<BoosterText, 4> kBoosters{{
    {BoosterType::LevelUp, "LevelUp", "UI/TREE_BOOSTER_LEVEL_UP_TITLE", "Level-up booster",
     "UI/TREE_BOOSTER_LEVEL_UP",
     "Merge it to its last level, then drop it on an item to raise that item one level."},
    {BoosterType::Split, "Split", "UI/TREE_BOOSTER_SPLIT_TITLE", "Split booster", "UI/TREE_BOOSTER_SPLIT",
     "Drop it on an item to get three items of the level below in your inventory."},
    {BoosterType::Hourglass, "Hourglass", "UI/TREE_BOOSTER_HOURGLASS_TITLE", "Hourglass booster",
     "UI/TREE_BOOSTER_HOURGLASS",
     "Merge it to its last level, then drop it on a recharging spawner to refill it."},
    {BoosterType::Unblock, "Unblock", "UI/TREE_BOOSTER_UNBLOCK_TITLE", "Key booster",
     "UI/TREE_BOOSTER_UNBLOCK", "Drop it on an immovable item to set it free."},
}};

// The text sits in a node stretched between the two anchors, which are fractions of the parent, so
// a caption keeps its proportions when the parent's size changes. Raycasts are off so that a
// caption lying over a button, such as the "?" over a cell's slot, does not take its clicks.
engine::Text* Caption(engine::GameObject* parent, const char* name, engine::Vector2 min, engine::Vector2 max,
                      const std::string& text, int size, engine::Color color = kInk) {
    auto* label = SceneBuild::Label(SceneBuild::Node(parent, name, min, max), text, size, color,
                                    engine::TextAnchor::MiddleCenter);
    label->setRaycastTarget(false);
    return label;
}

// The size is a box, not the final shape: with the aspect kept, a picture twice as wide as high in
// a 200 by 200 box is drawn 200 by 100. The offset runs from the parent's centre to the picture's
// centre.
engine::Image* Picture(engine::GameObject* parent, const char* name, engine::Vector2 size,
                       engine::Vector2 offset) {
    auto* image =
        SceneBuild::Panel(SceneBuild::Anchored(parent, name, kCentre, size, offset), engine::Color::white());
    image->setPreserveAspect(true);
    image->setRaycastTarget(false);
    return image;
}

// Cell size and spacing decide how many columns a list holds. In the 860 wide lists four cells
// take 4 * 180 + 3 * 24 = 792 units and fit, while five would take 996. Changing kCell or kSpacing
// therefore changes the rows too, and the arrow in CellTemplate is drawn to fit the same spacing.
engine::GridLayoutGroup* Grid(engine::GameObject* list) {
    auto* grid = list->AddComponent<engine::GridLayoutGroup>();
    grid->setCellSize({TreePopupBuild::kCell, TreePopupBuild::kCell});
    grid->setSpacing({TreePopupBuild::kSpacing, TreePopupBuild::kSpacing});
    grid->setChildAlignment(engine::TextAnchor::UpperCenter);
    return grid;
}

// A badge in the cell's top left corner.
engine::Image* Badge(engine::GameObject* visuals, const char* name, engine::Color color,
                     const std::string& text) {
    // Anchored to the corner and shifted 6 units left and 6 up, so the badge sticks out a little
    // over the cell's edge.
    auto* go = SceneBuild::Anchored(visuals, name, {0, 1}, {96, 44}, {-6, 6});
    auto* image = SceneBuild::Panel(go, color);
    image->setRaycastTarget(false);
    Caption(go, "Label", {0, 0}, {1, 1}, text, 24, engine::Color::white());
    // Hidden at the start, label included, since the label is a child of the badge's object. The
    // returned image is the handle through which the cell's view reaches both.
    go->SetActive(false);
    return image;
}

// The chain's panel: the spawner the chain comes from and the grid of levels.
void ChainPanel(TreeViewPopup* popup, engine::GameObject* panel) {
    auto* chain = SceneBuild::Node(panel, "DefaultParent");
    popup->defaultParent = chain;
    // The picture spans x from 155 to 305 right of the panel's centre: it is 150 wide around 230.
    // The caption below is placed from its left edge.
    popup->spawnerImage = Picture(chain, "SpawnerImage", {150, 150}, {230, 350});
    // On the picture's object: it goes with the picture when no spawner makes the chain.
    auto* caption = SceneBuild::Anchored(popup->spawnerImage->gameObject(), "SpawnerCaption", {0, 0.5f},
                                         {460, 70}, {-40, 0});
    // With the pivot on its right edge, the -40 offset leaves a gap of 40 units before the picture
    // and the text box runs 460 units to the left from there. Right alignment keeps the words next
    // to the picture in any language, short or long.
    SceneBuild::RectOf(caption)->setPivot({1, 0.5f});
    PresentationBuild::Keyed(
        SceneBuild::Label(caption, PresentationBuild::Text("UI/TREE_COMES_FROM", "Comes from"), 40, kInk,
                          engine::TextAnchor::MiddleRight),
        "UI/TREE_COMES_FROM", "Comes from")
        ->setRaycastTarget(false);
    auto* list =
        SceneBuild::Anchored(chain, "ContentList", kCentre, {TreePopupBuild::kListWidth, 700}, {0, 240});
    // The pivot is on the top edge, 240 units above the panel's centre. A change of the list's
    // height then moves only its lower edge, and the first row of levels stays where it is.
    SceneBuild::RectOf(list)->setPivot({0.5f, 1});
    popup->parentContentList = list->transform();
    popup->contentListRect = SceneBuild::RectOf(list);
    popup->contentGridLayoutGroup = Grid(list);
    chain->SetActive(false);
}

// A chest's or basket's panel: its picture over the items it gives.
void BasketPanel(TreeViewPopup* popup, engine::GameObject* panel) {
    auto* basket = SceneBuild::Node(panel, "BasketParent");
    popup->basketParent = basket;
    popup->basketImage = Picture(basket, "BasketImage", {200, 200}, {0, 330});
    PresentationBuild::Keyed(Caption(basket, "BasketCaption", {0.05f, 0.66f}, {0.95f, 0.72f},
                                     PresentationBuild::Text("UI/TREE_CONTAINS", "Can give"), 40),
                             "UI/TREE_CONTAINS", "Can give");
    // Its pivot lies on the panel's centre line, where an opening puts it back.
    auto* list =
        SceneBuild::Anchored(basket, "ContentListBasket", kCentre, {TreePopupBuild::kListWidth, 500});
    // At 0.72 of a height of 500 the list reaches 140 units above the centre line and 360 below
    // it. That keeps its top under the picture, whose lower edge is at 330 - 100 = 230.
    SceneBuild::RectOf(list)->setPivot({0.5f, 0.72f});
    Grid(list);
    popup->parentContentListBasket = list->transform();
    basket->SetActive(false);
}

// The explanation of each booster kind under the chain.
void BoosterPanels(TreeViewPopup* popup, engine::GameObject* panel) {
    auto* background = SceneBuild::Anchored(panel, "BoosterInfoBackground", kCentre, {820, 260}, {0, -380});
    SceneBuild::Panel(background, kPanel)->setRaycastTarget(false);
    popup->BoosterInfoBackground = background;
    // Sized before the loop because the panels are written by index, not appended. Each slot is
    // empty until its type's row has been handled.
    popup->BoosterInfoPanels.resize(kBoosters.size());
    for (const BoosterText& b : kBoosters) {
        auto* info = SceneBuild::Node(background, std::string("BoosterInfo") + b.name);
        // The same term and English text go to Text, for the string shown at first, and to Keyed,
        // for the label's link to the term. The two calls must be given the same pair.
        PresentationBuild::Keyed(Caption(info, "Title", {0.04f, 0.68f}, {0.96f, 0.95f},
                                         PresentationBuild::Text(b.titleTerm, b.titleEnglish), 44),
                                 b.titleTerm, b.titleEnglish);
        auto* text = Caption(info, "Text", {0.04f, 0.05f}, {0.96f, 0.66f},
                             PresentationBuild::Text(b.textTerm, b.textEnglish), 34);
        PresentationBuild::Keyed(text, b.textTerm, b.textEnglish);
        // The explanations are full sentences at size 34 and need several lines in a box 92% of
        // the background's width; the title above is left on its default overflow.
        text->setHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
        info->SetActive(false);
        popup->BoosterInfoPanels[static_cast<std::size_t>(b.type)] = info;
    }
    // The background is the parent of all four explanations, so showing one takes both switches:
    // the background and the panel of that type.
    background->SetActive(false);
}

// The flash-sale preview under the cell panel: the offered item and the button to the shop.
void FlashSalePreview(TreeViewPopup* popup, engine::GameObject* container, SFXProxy* sfx) {
    // The preview hangs on the container, beside the cell panel and not inside it, so the opening
    // and closing animations of the container carry both. Centred at -640 with a height of 300 it
    // spans -790 to -490, just inside the container's lower edge at -800.
    auto* preview =
        SceneBuild::Anchored(container, "FlashSalePreview", kCentre, {kPanelWidth, 300}, {0, -640});
    SceneBuild::Panel(preview, kWindow);
    PresentationBuild::Keyed(Caption(preview, "Caption", {0.03f, 0.2f}, {0.36f, 0.8f},
                                     PresentationBuild::Text("UI/TREE_ON_SALE", "On sale now"), 44),
                             "UI/TREE_ON_SALE", "On sale now");
    // Exactly one cell in size, for the single offered item. It stands in the middle of the strip,
    // between the caption, which ends at 0.36 of the width, and the button, which starts at 0.66.
    auto* list = SceneBuild::Anchored(preview, "ContentListFlashSale", kCentre,
                                      {TreePopupBuild::kCell, TreePopupBuild::kCell});
    Grid(list);
    popup->parentContentListFlashSale = list->transform();
    popup->goToShopButton =
        PresentationBuild::PopupButton(preview, "GoToShopButton", {0.66f, 0.3f}, {0.96f, 0.7f}, kShop,
                                       PresentationBuild::Text("UI/TREE_GO_TO_SHOP", "Shop"), sfx);
    PresentationBuild::Keyed(popup->goToShopButton->gameObject(), "UI/TREE_GO_TO_SHOP", "Shop");
    popup->flashSalePreviewParent = preview;
    preview->SetActive(false);
}

// Builds one popup on its own root canvas and stores it in the controller's slot for the given
// type. The sorting order sets what it covers, and the tutorial id tells its client apart from the
// other popup's, so both must differ between calls.
void Popup(const char* name, int sortingOrder, std::int32_t tutorialId, TreeViewController* controller,
           TreeViewController::PopupType type) {
    auto* sfx = SceneBuild::FindIn<SFXProxy>("SFXController");
    auto* root = SceneBuild::Node(nullptr, name);
    // Kept inactive until the last line, so that the components added on the way come to life with
    // their fields already filled.
    root->SetActive(false);
    auto* canvas = SceneBuild::RootCanvas(root, sortingOrder);
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // The root is switched on at the end of the build, and the hidden group is what keeps the
    // popup out of sight until it is opened.
    Ext::Hide(group);
    // Created before the container so that it is drawn behind it. It is a child of the root, so it
    // covers the whole canvas and does not move with the container, while the group over both
    // fades them together.
    SceneBuild::Panel(SceneBuild::Node(root, "Dim"), kDim);
    auto* container = SceneBuild::Anchored(root, "PopupContainer", kCentre, {kPanelWidth, 1600});
    auto* panel = SceneBuild::Anchored(container, "TreeView", kCentre,
                                       {kPanelWidth, TreeViewPopup::TREE_VIEW_HEIGHT_DEFAULT});
    SceneBuild::Panel(panel, kWindow);

    auto* popup = root->AddComponent<TreeViewPopup>();
    popup->canvas = canvas;
    popup->treeViewCanvasGroup = group;
    popup->settings = GameAssets::GameplaySettings();
    popup->treeView = SceneBuild::RectOf(panel);
    popup->popupContainer = SceneBuild::RectOf(container);
    popup->popupTitle = Caption(panel, "Title", {0.12f, 0.9f}, {0.88f, 0.98f}, "", 64);
    popup->resetButton = PresentationBuild::PopupButton(panel, "CloseButton", {0.87f, 0.91f}, {0.98f, 0.99f},
                                                        kClose, "\u2715", sfx);
    // The helpers write the popup's list and panel fields, so they need the popup component and
    // the panel to exist. Siblings made later are drawn over earlier ones, which puts the shop
    // button above the chain's list.
    ChainPanel(popup, panel);
    BasketPanel(popup, panel);
    BoosterPanels(popup, panel);
    popup->shopButton =
        PresentationBuild::PopupButton(panel, "ShopButton", {0.04f, 0.015f}, {0.4f, 0.08f}, kShop,
                                       PresentationBuild::Text("UI/TREE_FLASH_SALE", "Flash sale"), sfx);
    PresentationBuild::Keyed(popup->shopButton->gameObject(), "UI/TREE_FLASH_SALE", "Flash sale");
    FlashSalePreview(popup, container, sfx);

    auto* pool = root->AddComponent<TreeViewPool>();
    pool->itemTemplate = TreePopupBuild::CellTemplate();
    // ChainPanel has set this field by now. Taken before that call it would be null and the pool
    // would have no parent for its cells.
    pool->poolParent = popup->parentContentList.get();
    pool->setInitialPoolSize(TreePopupBuild::kInitialCells);
    popup->treeViewPool = pool;
    popup->localizationProxy = root->AddComponent<LocalizationProxy>();
    popup->itemDiscoveryProxy = root->AddComponent<ItemDiscoveryProxy>();
    popup->commandBufferControllerProxy =
        SceneBuild::FindIn<CommandBufferControllerProxy>("CommandBufferController");
    auto* boosters = root->AddComponent<BoostersProxy>();
    boosters->controller = SceneBuild::InScene<BoostersController>();
    popup->boostersProxy = boosters;
    popup->canvasControllerProxy = root->AddComponent<CanvasControllerProxy>();
    popup->iapShop = root->AddComponent<IAPShopProxy>();
    popup->sfxProxy = sfx;
    popup->clickAudioClip = engine::AudioClip::Load("Click");
    // A proxy of its own: the first one in the scenes can be the loading scene's, gone with it.
    popup->animationProxy = root->AddComponent<AnimationProxy>();
    // Both animations work on the same container and group, opening in 0.25 seconds and closing a
    // little faster, in 0.2.
    popup->openPopupInfoAnimationData =
        PresentationBuild::PopupAnimation(container->transform(), group, true, 0.25f);
    popup->closePopupInfoAnimationData =
        PresentationBuild::PopupAnimation(container->transform(), group, false, 0.2f);
    // "BlockCloseItemInfoButton", "UnBlockCloseItemInfoButton" and "HidePopup".
    root->AddComponent<TutorialClientProxy>()->id = tutorialId;
    // The enum's value is the index, so the controller's array needs a slot for each PopupType and
    // a second popup of the same type would replace the first.
    controller->treeViewPopups[static_cast<std::size_t>(type)] = popup;
    root->SetActive(true);
}

}  // namespace

// Returns a recipe, not a cell: nothing is built until the template is used. Each call makes a new
// shared search result, so each popup's pool does its own lookup once and copies of one template
// share it.
engine::Template TreePopupBuild::CellTemplate() {
    // Every cell takes the same proxy: a whole-scene search for the first cell, not for each one.
    auto vibrations = std::make_shared<engine::Ref<VibrationsProxy>>();
    return {
        "TreeViewCell", [vibrations](engine::GameObject& root) {
            root.AddComponent<engine::RectTransform>()->setSizeDelta({kCell, kCell});
            auto* view = root.AddComponent<TreeView>();
            view->mainCanvasGroup = root.AddComponent<engine::CanvasGroup>();
            view->settings = GameAssets::GameplaySettings();
            view->slotNormal = engine::Sprites::Get("Board/CellLight");
            view->slotSelected = engine::Sprites::Get("Board/SelectionFrame");
            view->immovableTint = kImmovableTint;
            view->vibrationsConfig = GameAssets::Vibrations();
            // Tested by value, so the search is repeated while nothing has been found and is
            // skipped once the proxy is known.
            if (!*vibrations)
                *vibrations = engine::Ref<VibrationsProxy>(engine::FindObjectOfType<VibrationsProxy>());
            view->vibrationsProxy = vibrations->get();
            // Swings between -8 and 8 and ends on the value it began with, so the curve can be
            // repeated without a jump.
            view->boxAnimationCurve = engine::AnimationCurve({{0, -8}, {0.5f, 8}, {1, -8}});

            auto* visuals = SceneBuild::Node(&root, "Visuals");
            view->visuals = visuals;
            auto* slot = SceneBuild::Node(visuals, "Slot");
            // The slot's image is the cell's one click target. The picture, labels, badges, gift
            // box and arrow made after it lie on top with raycasts off, so a click on them still
            // reaches the button on the slot.
            view->itemSlot = SceneBuild::Panel(slot, engine::Color::white());
            view->itemSlot->setSprite(view->slotNormal);
            auto* button = slot->AddComponent<CustomButton>();
            button->setTargetGraphic(view->itemSlot.get());
            button->defaultAnimationIsActive = false;
            button->onClick.Add(view, &TreeView::OnClick);

            auto* icon = SceneBuild::Node(visuals, "Icon", {0.12f, 0.12f}, {0.88f, 0.88f});
            view->itemIcon = SceneBuild::Panel(icon, engine::Color::white());
            view->itemIcon->setPreserveAspect(true);
            view->itemIcon->setRaycastTarget(false);
            view->itemDiscoveredLabel = Caption(visuals, "Undiscovered", {0, 0}, {1, 1}, "?", 96,
                                                engine::Color{0.55f, 0.5f, 0.45f, 1});
            auto* immovable = SceneBuild::Anchored(visuals, "Immovable", {0, 0}, {56, 56}, {6, 6});
            view->immovableImage = SceneBuild::Panel(immovable, engine::Color::white());
            view->immovableImage->setSprite(engine::Sprites::Get("ItemView/Immovable"));
            view->immovableImage->setRaycastTarget(false);
            immovable->SetActive(false);
            auto* box = SceneBuild::Anchored(visuals, "GiftBox", kCentre, {120, 120});
            view->giftBox = SceneBuild::Panel(box, engine::Color::white());
            view->giftBox->setSprite(engine::Sprites::Get("TreeView/GiftBox"));
            view->giftBox->setRaycastTarget(false);
            box->SetActive(false);
            view->saleBadge =
                Badge(visuals, "SaleBadge", kSale, PresentationBuild::Text("UI/TREE_SALE", "SALE"));
            view->freeBadge =
                Badge(visuals, "FreeBadge", kFree, PresentationBuild::Text("UI/TREE_FREE", "FREE"));
            // Badge returns the image and not its label, so the term is attached through the
            // badge's object.
            PresentationBuild::Keyed(view->saleBadge->gameObject(), "UI/TREE_SALE", "SALE");
            PresentationBuild::Keyed(view->freeBadge->gameObject(), "UI/TREE_FREE", "FREE");
            auto* level = SceneBuild::Anchored(visuals, "Level", {1, 0}, {70, 50}, {-4, 4});
            view->itemNumberLabel = SceneBuild::Label(level, "", 36, kInk, engine::TextAnchor::LowerRight);
            view->itemNumberLabel->setRaycastTarget(false);
            // In the gap to the next cell.
            auto* arrow = SceneBuild::Anchored(visuals, "Arrow", {1, 0.5f}, {kSpacing, 48}, {kSpacing, 0});
            // Fully transparent, so what shows is the glyph below it. The glyph is a child, and
            // switching the arrow's object on or off takes both along.
            view->arrowImage = SceneBuild::Panel(arrow, engine::Color{1, 1, 1, 0});
            view->arrowImage->setRaycastTarget(false);
            Caption(arrow, "Glyph", {0, 0}, {1, 1}, "\u25B6", 26);
            arrow->SetActive(false);
        }};
}

// Builds the controller first, because each popup registers itself there. The object stays
// inactive until both slots are filled, so the controller does not start with a popup absent.
void TreePopupBuild::GameScene() {
    auto* go = engine::GameObject::Create("TreeViewController");
    go->SetActive(false);
    auto* controller = go->AddComponent<TreeViewController>();
    controller->settings = GameAssets::GameplaySettings();
    controller->flashSaleProxy = go->AddComponent<FlashSaleProxy>();
    Popup("TreeViewPopupBelowShop", kBelowShopSortingOrder, kBelowShopTutorialId, controller,
          TreeViewController::PopupType::BelowShop);
    Popup("TreeViewPopupAboveShop", kAboveShopSortingOrder, kAboveShopTutorialId, controller,
          TreeViewController::PopupType::AboveShop);
    go->SetActive(true);
}

}  // namespace tolvanne

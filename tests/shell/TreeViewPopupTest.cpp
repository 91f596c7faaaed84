// The item-tree popup: the chain's grid with its arrow rule and selected level, the spawner, a
// chest's and a basket's produced items, boosters, the flash-sale preview, offer changes while
// closed and open, the close animation that ignores openings, the back key, the tutorial's
// procedures, the controller's two popup types and the proxy and provider that reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/AudioSourceItem.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "meta/ItemDiscoveryProxy.h"
#include "shell/CanvasController.h"
#include "shell/feedback/TreeView.h"
#include "shell/feedback/TreeViewController.h"
#include "shell/feedback/TreeViewPool.h"
#include "shell/feedback/TreeViewPopup.h"
#include "shell/feedback/TreeViewPopupProvider.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shop/FlashSaleProxy.h"
#include "shop/IAPShopProxy.h"
#include "support/FadeAnimation.h"

namespace {

using boardtest::Item;
using boardtest::Tree;
using tolvanne::ItemDiscoveryState;
using tolvanne::TreeView;
using tolvanne::TreeViewController;
using tolvanne::TreeViewPopup;
using tolvanne::Vector2i;
using PopupType = tolvanne::TreeViewController::PopupType;

// A power of two, so frame times add up without rounding. A quarter-second fade takes 16 frames.
constexpr double kDt = 1.0 / 64;

// Discovery as the test sets it: every item Seen unless listed.
class SetDiscovery : public tolvanne::ItemDiscoveryProxy {
public:
    // Filled by a test before it opens the popup, because the cells ask for the state while they
    // are set up.
    std::vector<Vector2i> undiscovered;
    ItemDiscoveryState GetItemDiscoveryState(std::int32_t tree, std::int32_t level) const override {
        for (const Vector2i& item : undiscovered)
            if (item == Vector2i{tree, level}) return ItemDiscoveryState::Undiscovered;
        return ItemDiscoveryState::Seen;
    }
};

// Makes an object with a rect of the given size; a null parent makes it a root.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent,
                         engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>()->setSizeDelta(size);
    return go;
}

// A child with the default 100 by 100 rect that carries one component, which is returned for
// direct wiring.
template <class T>
T* Part(const std::string& name, engine::GameObject* parent) {
    return Node(name, parent)->AddComponent<T>();
}

// Returns a recipe that the pool runs for each cell it makes. The lambda holds only the pointer to
// the design asset, so the asset has to outlive the pool.
engine::Template CellTemplate(tolvanne::GameplayConfigurableSettings* design) {
    return {"Cell", [design](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>()->setSizeDelta({100, 100});
                auto* view = root.AddComponent<TreeView>();
                view->settings = design;
                view->mainCanvasGroup = root.AddComponent<engine::CanvasGroup>();
                auto* visuals = Node("Visuals", &root);
                view->visuals = visuals;
                view->itemSlot = Part<engine::Image>("Slot", visuals);
                view->itemIcon = Part<engine::Image>("Icon", visuals);
                view->giftBox = Part<engine::Image>("GiftBox", visuals);
                view->saleBadge = Part<engine::Image>("Sale", visuals);
                view->freeBadge = Part<engine::Image>("Free", visuals);
                view->immovableImage = Part<engine::Image>("Immovable", visuals);
                view->itemDiscoveredLabel = Part<engine::Text>("Undiscovered", visuals);
                view->arrowImage = Part<engine::Image>("Arrow", visuals);
                view->itemNumberLabel = Part<engine::Text>("Level", visuals);
                // The markers start switched off, so one that is seen on was turned on while the
                // cell was being set up.
                for (engine::Image* off : {view->giftBox.get(), view->saleBadge.get(), view->freeBadge.get(),
                                           view->immovableImage.get()})
                    off->gameObject()->SetActive(false);
                // Two different sprites, because the tests tell a selected cell by comparing its
                // slot picture with slotSelected.
                view->slotNormal = engine::Sprites::Get("slot_normal");
                view->slotSelected = engine::Sprites::Get("slot_selected");
            }};
}

// One cell as the player reads it.
struct Shown {
    // The cell's own ids, not its place in the list, so a wrong order shows up as a difference.
    std::int32_t tree, level;
    std::string label;  // "" while hidden
    bool picture, arrow, selected;
    // Lets whole rows be compared as vectors in one expectation.
    bool operator==(const Shown&) const = default;
};

// Found by GoogleTest through the type's namespace, so a failed comparison prints readable cells
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.tree << ":" << s.level << " '" << s.label << "' pic " << s.picture << " arrow " << s.arrow
               << " sel " << s.selected;
}

// A missing component counts as not active. Only the object's own switch is read, not those of its
// parents.
bool Active(const engine::Component* c) {
    return c && c->gameObject()->activeSelf();
}

// Trees: 0 a spawner of tree 1; 1 a chain of 9 levels; 2 a chain of 7 shown with arrows up to
// level 5; 3 a chest naming (1, 0) twice; 4 a basket whose third entry comes out immovable; 5 a
// two-level split booster; 6 a single item no spawner makes. The popup's content list is 4 cells
// wide; its open and close fades last a quarter second; the flash sale is off.
class TreeViewPopupTest : public ::testing::Test {
protected:
    // Clears the shared static state, builds the item trees, then the services, then the two
    // popups with their controller. The order matters, since MakePopup hands out the design asset
    // and the proxies made before it.
    TreeViewPopupTest() {
        engine::Debug::SetEchoToStderr(false);
        // These proxies and controllers keep state outside the engine object, so what an earlier
        // test left there has to go before anything is built. The destructor clears the same state
        // again for the tests that follow.
        tolvanne::FlashSaleProxy::ClearForTesting();
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
        tolvanne::SFXController::ResetSharedState();
        tolvanne::AnimationController::runningAnimations().clear();
        design = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
        std::vector<tolvanne::Entity> nine, seven;
        for (std::int32_t l = 0; l < 9; ++l) nine.push_back(Item(1, l));
        for (std::int32_t l = 0; l < 7; ++l) seven.push_back(Item(2, l));
        tolvanne::Entity chest = Item(3, 0);
        // Chest and basket carry the same two flags; they differ in which list is filled, fixed
        // items here and item chances for the basket.
        chest.IsSpawner = chest.LimitedSpawn = true;
        // (1, 0) stands here twice to show that a chest lists an item once.
        chest.spawnerPredefinedItems = {{{1, 0}, tolvanne::SlotState::Unlocked},
                                        {{2, 1}, tolvanne::SlotState::Unlocked},
                                        {{1, 0}, tolvanne::SlotState::Unlocked}};
        tolvanne::Entity basket = Item(4, 0);
        basket.IsSpawner = basket.LimitedSpawn = true;
        // The same item stands here twice as well, but a basket keeps both entries.
        basket.spawnerItemChances = {{{1, 0}, 0.4f, tolvanne::SlotState::Unlocked},
                                     {{1, 0}, 0.4f, tolvanne::SlotState::Unlocked},
                                     {{2, 3}, 0.2f, tolvanne::SlotState::Immovable}};
        // The place in this list is the tree id, so the order must stay in step with the ids
        // passed to Tree.
        design->itemTrees = {Tree(0, {boardtest::Spawner(0, 0, {1})}),
                             Tree(1, nine),
                             Tree(2, seven),
                             Tree(3, {chest}),
                             Tree(4, {basket}),
                             Tree(5, {Item(5, 0), Item(5, 1)}),
                             Tree(6, {Item(6, 0)})};
        // A term with a translation, which the title shows as "Vegetables".
        design->itemTrees[1].treeName = "items/ITEM_TREE_1";
        // The tree still has seven levels: the limit changes an arrow, not the number of cells.
        design->itemTrees[2].limitTreeViewLevelsDisplayed = 5;
        design->itemTrees[6].treeName = "no/SUCH_TERM";

        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<tolvanne::AnimationController>();
        animations = services->AddComponent<tolvanne::AnimationProxy>();
        commandBuffer = services->AddComponent<tolvanne::CommandBufferController>();
        commands = services->AddComponent<tolvanne::CommandBufferControllerProxy>();
        auto* settings = e.CreateAsset<tolvanne::SFXSettings>("SFXSettings");
        settings->data.sfxTypeSettings = {{1.0f}, {1.0f}, {1.0f}};
        auto* sources = engine::GameObject::Create("Sources", services->transform())
                            ->AddComponent<tolvanne::AudioSourcePool>();
        sources->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                     auto* item = g.AddComponent<tolvanne::AudioSourceItem>();
                                                     item->source = g.AddComponent<engine::AudioSource>();
                                                 }};
        sources->poolParent = sources->transform();
        auto* sfx = services->AddComponent<tolvanne::SFXController>();
        sfx->sfxSettings = settings;
        sfx->audioSourcePool = sources;
        sfxProxy = services->AddComponent<tolvanne::SFXProxy>();
        auto* boosters = services->AddComponent<tolvanne::BoostersController>();
        // The two lists pair up by position: tree 5 is the Split booster.
        boosters->boosterTreeIds = {5};
        boosters->boosterTypes = {tolvanne::BoosterType::Split};
        boosters->configurableSettings = design;
        boostersProxy = services->AddComponent<tolvanne::BoostersProxy>();
        boostersProxy->controller = boosters;
        // A canvas the tests switch between screens; it never wakes.
        auto* canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->SetActive(false);
        canvasController = canvasObject->AddComponent<tolvanne::CanvasController>();

        auto* go = engine::GameObject::Create("TreeViewController");
        // Kept inactive until the settings, the sale proxy and the popups are set, then switched
        // on before the batch ends.
        go->SetActive(false);
        controller = go->AddComponent<TreeViewController>();
        controller->settings = design;
        controller->flashSaleProxy = go->AddComponent<tolvanne::FlashSaleProxy>();
        below = MakePopup("BelowShop");
        above = MakePopup("AboveShop");
        // The position stands for the popup type: BelowShop opens the first entry and AboveShop
        // the second.
        controller->treeViewPopups = {below, above};
        go->SetActive(true);
        e.EndLifecycleBatch();
        e.RunFrames(1, kDt);
        // Taken from the popup itself, so that Clicks() looks for the very clip the popup plays.
        click = below->clickAudioClip;
    }
    ~TreeViewPopupTest() override {
        tolvanne::FlashSaleProxy::ClearForTesting();
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
        tolvanne::SFXController::ResetSharedState();
        tolvanne::AnimationController::runningAnimations().clear();
    }

    // Showing runs alpha from 0 to 1 and hiding from 1 to 0, both in 0.25 s.
    tolvanne::AnimationData Fade(engine::CanvasGroup* group, bool show) const {
        return testsupport::FadeAnimation(group, show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, 0.25f);
    }

    // Builds a complete popup: a container with the tree panel and, beside it, the flash-sale
    // preview; the panel holds the chain part and the basket part. The list width sets the number
    // of columns, and the root is switched on only once everything is wired.
    TreeViewPopup* MakePopup(const std::string& name, float listWidth = 400) {
        auto* root = Node(name, nullptr, {1080, 1920});
        root->SetActive(false);
        auto* canvas = root->AddComponent<engine::Canvas>();
        auto* group = root->AddComponent<engine::CanvasGroup>();
        // A closed popup is transparent: the tests read alpha 0 as closed and 1 as fully open.
        group->setAlpha(0);
        auto* container = Node("Container", root, {900, 1600});
        auto* panel = Node("TreeView", container, {900, 1255});
        auto* popup = root->AddComponent<TreeViewPopup>();
        popup->canvas = canvas;
        popup->treeViewCanvasGroup = group;
        popup->settings = design;
        popup->treeView = engine::RectTransform::From(panel->transform());
        popup->popupContainer = engine::RectTransform::From(container->transform());
        // The chain and the produced items have separate parents, so an opening can show one and
        // switch the other off.
        auto* chain = Node("Default", panel);
        popup->defaultParent = chain;
        auto* basket = Node("Basket", panel);
        popup->basketParent = basket;
        auto* preview = Node("Preview", container);
        popup->flashSalePreviewParent = preview;
        popup->spawnerImage = Part<engine::Image>("Spawner", chain);
        popup->basketImage = Part<engine::Image>("BasketImage", basket);
        auto* list = Node("List", chain, {listWidth, 600});
        auto* grid = list->AddComponent<engine::GridLayoutGroup>();
        // Cell plus spacing is 100 units, so the default list width of 400 gives four columns.
        grid->setCellSize({90, 90});
        grid->setSpacing({10, 10});
        popup->contentGridLayoutGroup = grid;
        popup->parentContentList = list->transform();
        popup->contentListRect = engine::RectTransform::From(list->transform());
        popup->parentContentListBasket = Node("BasketList", basket)->transform();
        popup->parentContentListFlashSale = Node("PreviewList", preview)->transform();
        popup->popupTitle = Part<engine::Text>("Title", panel);
        popup->localizationProxy = root->AddComponent<tolvanne::LocalizationProxy>();
        auto* discovery = root->AddComponent<SetDiscovery>();
        // Kept in the order in which popups are made: entry 0 belongs to the below-shop popup and
        // entry 1 to the above-shop one.
        discoveries.push_back(discovery);
        popup->itemDiscoveryProxy = discovery;
        popup->commandBufferControllerProxy = commands;
        popup->shopButton = Part<tolvanne::CustomButton>("Shop", panel);
        popup->resetButton = Part<tolvanne::CustomButton>("Close", panel);
        // Sits under the preview rather than the panel, so it goes on and off together with the
        // preview.
        popup->goToShopButton = Part<tolvanne::CustomButton>("GoToShop", preview);
        popup->boostersProxy = boostersProxy;
        auto* background = Node("BoosterBackground", panel);
        popup->BoosterInfoBackground = background;
        // Four panels, all off at first; the Split booster lights the one at index 1.
        for (int i = 0; i < 4; ++i) {
            popup->BoosterInfoPanels.push_back(Node("Booster" + std::to_string(i), background));
            popup->BoosterInfoPanels.back()->SetActive(false);
        }
        auto* canvasProxy = root->AddComponent<tolvanne::CanvasControllerProxy>();
        canvasProxy->canvasController = canvasController;
        popup->canvasControllerProxy = canvasProxy;
        popup->iapShop = root->AddComponent<tolvanne::IAPShopProxy>();
        popup->sfxProxy = sfxProxy;
        popup->clickAudioClip = clickClip;
        popup->animationProxy = animations;
        popup->openPopupInfoAnimationData = Fade(group, true);
        popup->closePopupInfoAnimationData = Fade(group, false);
        auto* pool = root->AddComponent<tolvanne::TreeViewPool>();
        pool->itemTemplate = CellTemplate(design);
        pool->poolParent = list->transform();
        // Fewer than the nine levels of tree 1, so a long chain needs more cells than this.
        pool->setInitialPoolSize(4);
        popup->treeViewPool = pool;
        root->SetActive(true);
        return popup;
    }

    void Step(int frames = 1) { e.RunFrames(frames, kDt); }
    // Twenty frames are 0.3125 s, enough to finish a quarter-second fade.
    void Settle() { Step(20); }

    // Reads the cells in the popup's own order. A hidden label is given as "", so the number is
    // compared only where the player could see it.
    static std::vector<Shown> Cells(const TreeViewPopup* popup) {
        std::vector<Shown> out;
        for (const auto& ref : popup->treeViews) {
            const TreeView* c = ref.get();
            out.push_back({c->TreeID(), c->NodeID(),
                           Active(c->itemNumberLabel.get()) ? c->itemNumberLabel->text() : "",
                           Active(c->itemIcon.get()), Active(c->arrowImage.get()),
                           c->itemSlot->sprite() == c->slotSelected});
        }
        return out;
    }
    static std::vector<TreeView*> Views(const TreeViewPopup* popup) {
        std::vector<TreeView*> out;
        for (const auto& ref : popup->treeViews) out.push_back(ref.get());
        return out;
    }
    // Counts the click sounds playing now, not those played so far, so the tests compare the count
    // just before and just after a press.
    std::size_t Clicks() const {
        return tolvanne::SFXController::currentlyPlayingSounds()[click->GetInstanceID()].size();
    }

    // Declared before the engine, so it is built first and destroyed last, and messages logged
    // during the engine's teardown still have their capture.
    engine::LogCapture log;
    engine::Engine e;
    tolvanne::GameplayConfigurableSettings* design = nullptr;
    tolvanne::AnimationProxy* animations = nullptr;
    tolvanne::CommandBufferController* commandBuffer = nullptr;
    tolvanne::CommandBufferControllerProxy* commands = nullptr;
    tolvanne::SFXProxy* sfxProxy = nullptr;
    tolvanne::BoostersProxy* boostersProxy = nullptr;
    tolvanne::CanvasController* canvasController = nullptr;
    // Loaded by its initializer, after the engine exists and before the constructor body builds
    // the popups that use it.
    engine::AudioClipPtr clickClip = engine::AudioClip::Load("Click");
    engine::AudioClipPtr click;
    std::vector<SetDiscovery*> discoveries;
    TreeViewController* controller = nullptr;
    TreeViewPopup* below = nullptr;
    TreeViewPopup* above = nullptr;
};

TEST_F(TreeViewPopupTest, AChainShowsEveryLevelWithArrowsBreakingAtRowEndsAndTheAskedLevelSelected) {
    // These three levels must show the undiscovered label in place of a picture, yet keep their
    // number.
    discoveries[0]->undiscovered = {{1, 6}, {1, 7}, {1, 8}};
    EXPECT_EQ(below->numberOfColumns, 4);
    below->Initialize({1, 3});
    EXPECT_TRUE(below->IsOpen());
    // The label is the level plus one. With four columns the rows end at levels 3 and 7, so no
    // arrow follows these, and level 8 has no successor. An undiscovered level such as 6 still
    // gets its arrow.
    const std::vector<Shown> expected = {
        {1, 0, "1", true, true, false},  {1, 1, "2", true, true, false},   {1, 2, "3", true, true, false},
        {1, 3, "4", true, false, true},  {1, 4, "5", true, true, false},   {1, 5, "6", true, true, false},
        {1, 6, "7", false, true, false}, {1, 7, "8", false, false, false}, {1, 8, "9", false, false, false},
    };
    EXPECT_EQ(Cells(below), expected);
    for (TreeView* cell : Views(below)) {
        EXPECT_EQ(cell->transform()->parent(), below->parentContentList.get());
        EXPECT_EQ(Active(cell->itemDiscoveredLabel.get()), cell->NodeID() >= 6);
    }
    // The grid places children by sibling order, so a cell's index must equal its level.
    EXPECT_EQ(Views(below)[4]->transform()->GetSiblingIndex(), 4);
    EXPECT_TRUE(below->defaultParent->activeSelf());
    EXPECT_FALSE(below->basketParent->activeSelf());
    EXPECT_EQ(below->treeView->sizeDelta(), (engine::Vector2{900, TreeViewPopup::TREE_VIEW_HEIGHT_DEFAULT}));
    // The chain's spawner, the shop button, the translated title, no booster.
    EXPECT_TRUE(Active(below->spawnerImage.get()));
    // Nothing was passed in about a spawner: the popup found the one whose spawn list names tree
    // 1.
    EXPECT_EQ(below->spawner.TreeID, 0);
    EXPECT_EQ(below->spawnerImage->sprite()->name, "item_0_0");
    EXPECT_TRUE(Active(below->shopButton.get()));
    EXPECT_EQ(below->popupTitle->text(), "Vegetables");
    EXPECT_FALSE(below->BoosterInfoBackground->activeSelf());
    // An open popup registers a command under its object's name, which is how the back key can
    // reach it.
    EXPECT_EQ(commandBuffer->CommandNames(), std::vector<std::string>{"BelowShop"});
}

// A started popup has made no cells: they come with its first opening, and a later one reuses them.
TEST_F(TreeViewPopupTest, TheCellsAreMadeAtTheFirstOpeningAndReusedAfter) {
    tolvanne::TreeViewPool* pool = below->treeViewPool.get();
    // The initial pool size of 4 has no effect yet; nothing is made until the first opening.
    EXPECT_FALSE(pool->Initialized);
    EXPECT_EQ(pool->Count(), 0u);
    EXPECT_EQ(below->parentContentList->childCount(), 0);
    below->Initialize({1, 3});
    EXPECT_TRUE(pool->Initialized);
    EXPECT_EQ(Cells(below).size(), 9u);
    const std::vector<TreeView*> first = Views(below);
    // The popup ignores an opening while it is open or still fading out, so it has to close and
    // settle before the next Initialize.
    below->HidePopup();
    Settle();
    // Seven of the nine cells come back out of the pool; none is made anew.
    below->Initialize({2, 0});
    EXPECT_EQ(Cells(below).size(), 7u);
    for (TreeView* cell : Views(below)) EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end());
    // The first opening left nine cells in the pool and seven are in use again.
    EXPECT_EQ(pool->Count(), 2u);
}

TEST_F(TreeViewPopupTest, ADisplayLimitOnlyBreaksTheArrowAfterItsLastLevel) {
    below->Initialize({2, 0});
    std::vector<bool> arrows;
    for (const Shown& s : Cells(below)) arrows.push_back(s.arrow);
    // Seven cells; row ends after the 4th, the limit after the 5th, the tree's end after the 7th.
    EXPECT_EQ(arrows, (std::vector<bool>{true, true, true, false, false, true, false}));
    EXPECT_EQ(Cells(below)[0].selected, true);
    // No spawner makes tree 2; an unknown title term leaves the title empty.
    EXPECT_FALSE(Active(below->spawnerImage.get()));
    // Closed and settled first, or the opening for tree 6 would be ignored.
    below->HidePopup();
    Settle();
    below->Initialize({6, 0});
    EXPECT_EQ(below->popupTitle->text(), "");
}

TEST_F(TreeViewPopupTest, AChestShowsEachProducedItemOnceWithPicturesAndNeitherLabelsNorArrows) {
    // Both produced items are undiscovered, yet a chest shows their pictures.
    discoveries[0]->undiscovered = {{1, 0}, {2, 1}};
    below->Initialize({3, 0});
    EXPECT_TRUE(below->ShowsProducedItems());
    // Three entries in the chest give two cells, because (1, 0) is named twice. The order is that
    // of first appearance.
    const std::vector<Shown> expected = {{1, 0, "", true, false, false}, {2, 1, "", true, false, false}};
    EXPECT_EQ(Cells(below), expected);
    for (TreeView* cell : Views(below))
        EXPECT_EQ(cell->transform()->parent(), below->parentContentListBasket.get());
    // The produced items take the place of the chain, so the chain part with its spawner picture
    // goes off and the panel takes the basket height.
    EXPECT_FALSE(below->defaultParent->activeSelf());
    EXPECT_TRUE(below->basketParent->activeSelf());
    EXPECT_TRUE(Active(below->basketImage.get()));
    EXPECT_EQ(below->basketImage->sprite()->name, "item_3_0");
    EXPECT_FALSE(Active(below->spawnerImage.get()));
    EXPECT_FALSE(Active(below->shopButton.get()));
    EXPECT_EQ(below->treeView->sizeDelta(), (engine::Vector2{900, TreeViewPopup::TREE_VIEW_HEIGHT_BASKET}));
}

TEST_F(TreeViewPopupTest, ABasketShowsEveryEntryAndMarksTheImmovableOnes) {
    below->Initialize({4, 0});
    // Three cells for three entries: unlike in a chest, a repeated item is kept.
    const std::vector<Shown> expected = {
        {1, 0, "", true, false, false}, {1, 0, "", true, false, false}, {2, 3, "", true, false, false}};
    EXPECT_EQ(Cells(below), expected);
    std::vector<bool> immovable;
    for (TreeView* cell : Views(below)) immovable.push_back(Active(cell->immovableImage.get()));
    EXPECT_EQ(immovable, (std::vector<bool>{false, false, true}));
    // Back in the pool, the cells' markers clear at their next use.
    below->HidePopup();
    Settle();
    below->Initialize({1, 0});
    // Nine cells are needed now, among them the three used for the basket, one of which had its
    // marker on.
    for (TreeView* cell : Views(below)) EXPECT_FALSE(Active(cell->immovableImage.get()));
}

TEST_F(TreeViewPopupTest, ABoosterShowsItsPanel) {
    // Tree 5 is the one registered with the boosters controller, as Split, whose panel has index
    // 1. Level 1 shows that this does not depend on the level.
    below->Initialize({5, 1});
    EXPECT_TRUE(below->BoosterInfoBackground->activeSelf());
    std::vector<bool> panels;
    for (const auto& p : below->BoosterInfoPanels) panels.push_back(p->activeSelf());
    EXPECT_EQ(panels, (std::vector<bool>{false, true, false, false}));
    below->HidePopup();
    Settle();
    // Closing switches the panels off again, so a later opening of an ordinary tree does not show
    // a stale one.
    for (const auto& p : below->BoosterInfoPanels) EXPECT_FALSE(p->activeSelf());
}

TEST_F(TreeViewPopupTest, ADiscoveredItemOnOfferGetsTheSaleBadgeAndAPreviewAndTheNextOpeningIsCentredAgain) {
    discoveries[0]->undiscovered = {{1, 5}};
    // Of the three offers only (1, 2) counts: (1, 5) is undiscovered and tree 7 does not exist.
    below->Initialize({1, 0}, {{1, 2}, {1, 5}, {7, 7}});
    auto views = Views(below);
    ASSERT_EQ(views.size(), 10u);  // nine levels and one preview
    // The preview follows the offered level's own cell.
    TreeView* preview = views[3];
    std::vector<bool> sale;
    for (TreeView* cell : views)
        if (cell != preview) sale.push_back(Active(cell->saleBadge.get()));
    EXPECT_EQ(sale, (std::vector<bool>{false, false, true, false, false, false, false, false, false}));
    EXPECT_FALSE(Active(preview->saleBadge.get()));
    // The preview hangs under its own list, outside the chain's grid, so it does not shift the
    // cells of the rows.
    EXPECT_EQ(preview->transform()->parent(), below->parentContentListFlashSale.get());
    EXPECT_EQ(preview->TreeID(), 1);
    EXPECT_EQ(preview->NodeID(), 2);
    EXPECT_FALSE(Active(preview->arrowImage.get()));
    EXPECT_FALSE(Active(preview->itemNumberLabel.get()));
    EXPECT_TRUE(Active(preview->itemIcon.get()));
    EXPECT_TRUE(below->flashSalePreviewParent->activeSelf());
    // The panel moves aside while a preview is shown; the reopening below has to put it back in
    // the centre.
    EXPECT_EQ(below->treeView->anchoredPosition(), below->treeViewPositionWithFlashSale);

    below->HidePopup();
    Settle();
    // The cells went back to the pool and were not destroyed, so the old pointers can still be
    // read.
    for (TreeView* cell : views) EXPECT_FALSE(Active(cell->saleBadge.get()));
    EXPECT_FALSE(below->flashSalePreviewParent->activeSelf());
    // Opened without offers, so nothing of the preview may remain: not its parent, the tenth cell
    // or the shifted position.
    below->Initialize({1, 0});
    EXPECT_EQ(below->treeView->anchoredPosition(), below->treeViewPositionCenter);
    EXPECT_FALSE(below->flashSalePreviewParent->activeSelf());
    EXPECT_EQ(Views(below).size(), 9u);
}

TEST_F(TreeViewPopupTest, TheControllerOpensBelowShopWithTheOfferAndAboveShopWithout) {
    // The offer holds the item (1, 4), which the controller hands only to the below-shop popup.
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {{1, 3, {1, 4}, 20, false}});
    auto* proxy = engine::GameObject::Create("Caller")->AddComponent<tolvanne::TreeViewPopupProxy>();
    proxy->ShowItemTree({1, 4}, PopupType::BelowShop);
    EXPECT_TRUE(below->IsOpen());
    EXPECT_EQ(below->flashSaleItems, (std::vector<Vector2i>{{1, 4}}));
    EXPECT_FALSE(above->IsOpen());

    auto* provider = engine::GameObject::Create("Offer")->AddComponent<tolvanne::TreeViewPopupProvider>();
    provider->x = 2;
    provider->y = 1;
    provider->proxy = proxy;
    // The provider turns its x and y into tree and level and asks for the above-shop type. The
    // other popup is still open at this point, and neither blocks the other.
    provider->ShpwPopup();
    EXPECT_TRUE(above->IsOpen());
    EXPECT_EQ(above->itemDefinition, (Vector2i{2, 1}));
    EXPECT_TRUE(above->flashSaleItems.empty());
    // The proxy records requests from both callers, the direct call first and the provider's
    // second.
    ASSERT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().size(), 2u);
    EXPECT_EQ(tolvanne::TreeViewPopupProxy::LastRequests().back().popupType, PopupType::AboveShop);

    // Neither an unknown type nor an unknown item opens anything.
    below->HidePopup();
    above->HidePopup();
    Settle();
    // There are popups for types 0 and 1, so 2 and -1 test both sides of the valid range.
    TreeViewController::Initialize({1, 0}, static_cast<PopupType>(2));
    TreeViewController::Initialize({1, 0}, static_cast<PopupType>(-1));
    EXPECT_FALSE(below->IsOpen());
    EXPECT_FALSE(above->IsOpen());
    // Tree 1 ends at level 8, so level 9 is the first one missing; tree 40 is missing altogether.
    TreeViewController::Initialize({1, 9}, PopupType::BelowShop);
    TreeViewController::Initialize({40, 0}, PopupType::AboveShop);
    EXPECT_FALSE(below->IsOpen());
    EXPECT_FALSE(above->IsOpen());
    // A refused request must not leave the popup half open, or later openings would be ignored.
    EXPECT_TRUE(below->CanBeOpened());
    EXPECT_TRUE(log.contains("[TreeView] No item (1, 9)"));
    EXPECT_TRUE(log.contains("[TreeView] Unknown popup type 2"));
}

TEST_F(TreeViewPopupTest, OfferChangesLeaveAClosedPopupClosedAndRebuildAnOpenOne) {
    // The controller reacts to offer changes by itself, so the popups must stay closed without a
    // request.
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {{1, 3, {1, 2}, 20, false}});
    EXPECT_FALSE(below->IsOpen());
    EXPECT_FALSE(above->IsOpen());
    EXPECT_EQ(below->treeViewCanvasGroup->alpha(), 0);

    TreeViewController::Initialize({1, 0}, PopupType::AboveShop);
    Settle();
    // Opened as the above-shop type, the popup starts without the offer: nine levels and no
    // preview.
    EXPECT_EQ(Views(above).size(), 9u);
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {{1, 3, {1, 1}, 20, false}});
    EXPECT_TRUE(above->IsOpen());
    // A change of offer while open does reach this popup: nine levels and one preview.
    ASSERT_EQ(Views(above).size(), 10u);
    // Index 1 is the cell of level 1 itself; its preview comes after it, at index 2.
    EXPECT_TRUE(Active(Views(above)[1]->saleBadge.get()));
    EXPECT_EQ(above->flashSaleItems, (std::vector<Vector2i>{{1, 1}}));
    EXPECT_FALSE(below->IsOpen());
    Settle();
    // The rebuild must leave the popup fully visible and not end in a fade-out.
    EXPECT_EQ(above->treeViewCanvasGroup->alpha(), 1);

    // Mid-fade: an opening popup keeps its cells, a closing one closes.
    above->HidePopup();
    Settle();
    TreeViewController::Initialize({1, 0}, PopupType::AboveShop);
    // Four frames are a quarter of the 16-frame fade, so the change arrives while the popup is
    // still opening.
    Step(4);
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {{1, 3, {1, 2}, 20, false}});
    EXPECT_EQ(Views(above).size(), 10u);
    above->HidePopup();
    Step(4);
    tolvanne::FlashSaleProxy::SetOfferForTesting(true, {{1, 3, {1, 3}, 20, false}});
    // The popup was already closing, so it gives up its cells instead of building new ones, and
    // the fade still ends at alpha 0.
    EXPECT_TRUE(above->treeViews.empty());
    Settle();
    EXPECT_FALSE(above->IsOpen());
    EXPECT_EQ(above->treeViewCanvasGroup->alpha(), 0);
}

TEST_F(TreeViewPopupTest, AnOpeningDuringTheCloseIsIgnoredAndTheOtherPopupStillOpens) {
    below->Initialize({1, 0});
    // The popup is already open, so this call is ignored and the first item stays.
    below->Initialize({2, 0});
    EXPECT_EQ(below->itemDefinition, (Vector2i{1, 0}));
    Settle();
    commandBuffer->OnGoBackInputReceived();
    // The command leaves the buffer as soon as the close begins, so a second back key cannot hit
    // the same popup during its fade.
    EXPECT_TRUE(commandBuffer->CommandNames().empty());
    Step(4);
    // IsOpen stays true until the fade has ended, which is why the opening below is refused.
    EXPECT_TRUE(below->IsOpen());
    below->Initialize({2, 0});
    EXPECT_EQ(below->itemDefinition, (Vector2i{1, 0}));
    // The closing state belongs to a single popup, so the other one opens at once.
    above->Initialize({2, 0});
    EXPECT_TRUE(above->IsOpen());
    Settle();
    EXPECT_FALSE(below->IsOpen());
    EXPECT_EQ(below->treeViewCanvasGroup->alpha(), 0);
    EXPECT_TRUE(below->treeViews.empty());
    // Once the fade is over, the same request that was refused before goes through.
    below->Initialize({2, 0});
    EXPECT_EQ(below->itemDefinition, (Vector2i{2, 0}));
}

TEST_F(TreeViewPopupTest, ThePreviewButtonOpensTheFlashSaleSectionUnlessTheShopIsShown) {
    // Clicks played by one press (a finished click leaves the list of playing sounds).
    const auto clicksOf = [this](tolvanne::CustomButton* button) {
        // No frame runs between the two counts, so the difference is exactly what this press
        // started.
        const std::size_t before = Clicks();
        button->onClick.Invoke();
        return Clicks() - before;
    };
    below->Initialize({1, 0});
    EXPECT_EQ(clicksOf(below->goToShopButton.get()), 1u);
    EXPECT_EQ(tolvanne::IAPShopProxy::FlashSaleSectionRequests(), 1);
    Settle();
    EXPECT_FALSE(below->IsOpen());

    // With the shop as the current screen the button plays its click and closes the popup, but the
    // number of section requests stays at 1.
    canvasController->setCurrentOpenedMetaScreen(tolvanne::MetaScreenId::Shop);
    below->Initialize({1, 0});
    EXPECT_EQ(clicksOf(below->goToShopButton.get()), 1u);
    EXPECT_EQ(tolvanne::IAPShopProxy::FlashSaleSectionRequests(), 1);
    Settle();
    EXPECT_FALSE(below->IsOpen());

    // The shop button always asks for the section.
    below->Initialize({1, 0});
    EXPECT_EQ(clicksOf(below->shopButton.get()), 1u);
    // The shop is still the current screen here, yet the count rises from 1 to 2: this button does
    // not look at the screen.
    EXPECT_EQ(tolvanne::IAPShopProxy::FlashSaleSectionRequests(), 2);
}

TEST_F(TreeViewPopupTest, TutorialProceduresBlockTheCloseButtonAndHideThePopup) {
    tolvanne::ITutorialClient::Procedures procedures;
    // Fetched before the popup opens and used afterwards, so the actions must work on the popup's
    // state at call time.
    below->GetTutorialProcedures(procedures);
    below->Initialize({1, 0});
    // at() throws on an unknown name, so a renamed procedure fails the test instead of calling an
    // empty function.
    procedures.at("BlockCloseItemInfoButton")();
    EXPECT_FALSE(below->resetButton->interactable());
    procedures.at("UnBlockCloseItemInfoButton")();
    EXPECT_TRUE(below->resetButton->interactable());
    procedures.at("HidePopup")();
    Settle();
    EXPECT_FALSE(below->IsOpen());
    below->Initialize({1, 0});
    // The close button itself, allowed again by the unblock procedure, must have the same effect
    // as the tutorial's hide.
    below->resetButton->onClick.Invoke();
    Settle();
    EXPECT_FALSE(below->IsOpen());
}

TEST_F(TreeViewPopupTest, ANarrowContentListStillHasOneColumn) {
    e.BeginLifecycleBatch();
    // 30 / (90 + 10) is 0.3 and would round to no columns at all, so the popup has to raise it to
    // one.
    TreeViewPopup* narrow = MakePopup("Narrow", 30);
    e.EndLifecycleBatch();
    Step();
    EXPECT_EQ(narrow->numberOfColumns, 1);
    narrow->Initialize({1, 0});
    // In a single column each cell ends its row, so no arrow is left.
    for (const Shown& s : Cells(narrow)) EXPECT_FALSE(s.arrow);
    // Makes sure that the loop above had the nine cells to look at.
    EXPECT_EQ(Cells(narrow).size(), 9u);
}

TEST_F(TreeViewPopupTest, ColumnsRoundHalvesToEven) {
    struct Case {
        float width;
        std::int32_t columns;
    };
    // (width) / (90 + 10): 2.5 -> 2, 3.5 -> 4, 3.4 -> 3.
    for (const Case c : {Case{250, 2}, Case{350, 4}, Case{340, 3}}) {
        // The width is set when a popup is built, so each case makes its own, and a frame runs
        // before the column count is read.
        e.BeginLifecycleBatch();
        TreeViewPopup* popup = MakePopup("Width" + std::to_string(c.width), c.width);
        e.EndLifecycleBatch();
        Step();
        EXPECT_EQ(popup->numberOfColumns, c.columns) << c.width;
    }
}

}  // namespace

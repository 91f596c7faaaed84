// The item-tree cell in both forms: the popup form's discovered and undiscovered looks, the level
// label written only when its number changes, the collection form's discovery looks, and a waiting
// reward claimed once (one gem flies, the callback hears the level) with the gift box's departure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FlightsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "shell/feedback/TreeView.h"

namespace flightstest {
namespace {

using tolvanne::ItemDiscoveryState;
using tolvanne::TreeView;

// Gives each part its own object under parent, with a RectTransform added before any other
// component. Part builds on this, so a cell's images and texts can be switched on and off
// separately.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    auto* go = engine::GameObject::Create(name, parent->transform());
    go->AddComponent<engine::RectTransform>();
    return go;
}

template <class T>
T* Part(engine::GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<T>();
}

// Reads only the object's own active flag, so a part under a hidden parent can still count as
// shown. A null part counts as hidden, which means that expecting false does not prove the part
// was ever assigned.
bool Shown(const engine::Component* part) {
    return part && part->gameObject()->activeSelf();
}

// Cells over the flights' board design (trees 0 to 3) with two more trees: 4 of a single level and
// 5 of three levels shown one at a time.
class TreeViewTest : public FlightsFixture {
protected:
    // Adds the two extra trees to the design, then sets up the haptics objects, and builds the
    // cell last because MakeCell copies the vibrations and vibrationsConfig pointers into the
    // view.
    TreeViewTest() {
        design->itemTrees.push_back(boardtest::Tree(4, {boardtest::Item(4, 0)}));
        auto limited =
            boardtest::Tree(5, {boardtest::Item(5, 0), boardtest::Item(5, 1), boardtest::Item(5, 2)});
        // This tree has three items, yet a limit of 1 has to make it behave like the single-level
        // tree 4 where the level label is concerned.
        limited.limitTreeViewLevelsDisplayed = 1;
        design->itemTrees.push_back(limited);

        // The haptics call log is static and so shared between tests. Clearing it here and in the
        // destructor lets a test compare the number of calls with an absolute count.
        engine::Haptics::ClearCalls();
        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Haptics");
        auto* haptics = services->AddComponent<tolvanne::VibrationsController>();
        haptics->vibration = services->AddComponent<engine::HapticsVibration>();
        vibrations = services->AddComponent<tolvanne::VibrationsProxy>();
        vibrationsConfig = e.CreateAsset<tolvanne::VibrationsConfig>("CellVibrations");
        e.EndLifecycleBatch();
        vibrations->SetMuted(false);
        cell = MakeCell();
    }
    ~TreeViewTest() override { engine::Haptics::ClearCalls(); }

    // Builds a complete cell by hand: the root carries the view and the canvas group, and the
    // parts sit under a separate Visuals object, which SetVisible switches along with the group's
    // alpha.
    TreeView* MakeCell() {
        auto* root = engine::GameObject::Create("Cell", particleCanvas);
        root->AddComponent<engine::RectTransform>()->setSizeDelta({100, 100});
        auto* view = root->AddComponent<TreeView>();
        view->settings = design;
        view->mainCanvasGroup = root->AddComponent<engine::CanvasGroup>();
        auto* visuals = Child(root, "Visuals");
        view->visuals = visuals;
        view->itemSlot = Part<engine::Image>(visuals, "Slot");
        view->itemIcon = Part<engine::Image>(visuals, "Icon");
        view->giftBox = Part<engine::Image>(visuals, "GiftBox");
        // The box starts hidden, so a test that finds it shown knows that Initialize turned it on.
        view->giftBox->gameObject()->SetActive(false);
        view->saleBadge = Part<engine::Image>(visuals, "Sale");
        view->freeBadge = Part<engine::Image>(visuals, "Free");
        view->immovableImage = Part<engine::Image>(visuals, "Immovable");
        view->itemDiscoveredLabel = Part<engine::Text>(visuals, "Undiscovered");
        view->arrowImage = Part<engine::Image>(visuals, "Arrow");
        view->itemNumberLabel = Part<engine::Text>(visuals, "Level");
        view->slotNormal = engine::Sprites::Get("slot_normal");
        view->slotSelected = engine::Sprites::Get("slot_selected");
        view->claimGiftSpeed = 2;
        // At 4 per second, an alpha of 1 reaches 0 after a quarter of a second; the claim test's
        // fade figures depend on this value.
        view->claimGiftAlphaSpeed = 4;
        // A straight line from 0 at time 0 to 90 at time 1, so the expected swing angle is simply
        // 90 times the fraction of the second that has passed.
        view->boxAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 90);
        view->vibrationsConfig = vibrationsConfig;
        view->vibrationsProxy = vibrations;
        return view;
    }

    // A collection cell of level 2 of tree 1 with a waiting reward; claims land in claims.
    void WaitingReward() {
        cell->Initialize(2, 1, 3, ItemDiscoveryState::RewardAvailable,
                         [this](std::int32_t level) { claims.push_back(level); });
    }

    TreeView* cell = nullptr;
    tolvanne::VibrationsProxy* vibrations = nullptr;
    tolvanne::VibrationsConfig* vibrationsConfig = nullptr;
    std::vector<std::int32_t> claims;
};

TEST_F(TreeViewTest, PopupFormShowsThePictureOrTheUndiscoveredLabelAndWritesTheLabelOnlyWhenItChanges) {
    // The starting index is the lowest 32-bit value, so the first real number differs from it and
    // gets written.
    EXPECT_EQ(cell->LabelIndex(), std::numeric_limits<std::int32_t>::min());
    // These three settings are made before Initialize so that the checks can tell what it resets
    // from what it leaves: the slot must be back to slotNormal, while the red colour and the
    // hidden label must survive.
    cell->itemIcon->setColor(engine::Color{1, 0, 0, 1});
    cell->ShowItemNumberLevel(false);
    cell->SetFrameOnItem(0, 1);
    cell->Initialize(2, 1, 3, true);
    EXPECT_EQ(cell->itemNumberLabel->text(), "3");
    EXPECT_EQ(cell->NodeID(), 2);
    EXPECT_EQ(cell->TreeID(), 1);
    EXPECT_TRUE(Shown(cell->itemIcon.get()));
    EXPECT_FALSE(Shown(cell->itemDiscoveredLabel.get()));
    EXPECT_EQ(cell->itemIcon->sprite()->name, "item_1_2");
    EXPECT_EQ(cell->itemSlot->sprite(), cell->slotNormal);
    // Left alone: the label's visibility, the picture's colour, the claim state.
    EXPECT_FALSE(Shown(cell->itemNumberLabel.get()));
    EXPECT_EQ(cell->itemIcon->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(cell->CanClaim());

    // The same number is not written again: a text put there by hand stays.
    cell->itemNumberLabel->setText("kept");
    cell->transform()->setLocalScale({2, 2, 2});
    // The level moves from 2 to 3 but the label number stays 3, which shows that the comparison is
    // on the number and not on the level. The doubled scale set just before must return to one.
    cell->Initialize(3, 1, 3, false);
    EXPECT_EQ(cell->itemNumberLabel->text(), "kept");
    EXPECT_EQ(cell->transform()->localScale(), engine::Vector3::one());
    EXPECT_FALSE(Shown(cell->itemIcon.get()));
    EXPECT_TRUE(Shown(cell->itemDiscoveredLabel.get()));
    cell->Initialize(3, 1, 12, false);
    EXPECT_EQ(cell->itemNumberLabel->text(), "12");
    EXPECT_EQ(cell->LabelIndex(), 12);
}

TEST_F(TreeViewTest, MarkersBadgesAndVisibility) {
    cell->Initialize(0, 1, 1, true);
    cell->SetActiveImmovable();
    EXPECT_TRUE(Shown(cell->immovableImage.get()));
    EXPECT_EQ(cell->itemIcon->color(), cell->immovableTint);
    cell->SetInactiveImmovable();
    EXPECT_FALSE(Shown(cell->immovableImage.get()));
    EXPECT_EQ(cell->itemIcon->color(), engine::Color::white());
    // The free badge gets the opposite value to the others, so a mix-up between the two badges
    // would show. The second pass checks that each part can also be switched back.
    for (bool on : {true, false}) {
        cell->SetActiveArrow(on);
        cell->ShowSaleBadge(on);
        cell->ShowFreeBadge(!on);
        cell->ShowItemNumberLevel(on);
        EXPECT_EQ(Shown(cell->arrowImage.get()), on);
        EXPECT_EQ(Shown(cell->saleBadge.get()), on);
        EXPECT_EQ(Shown(cell->freeBadge.get()), !on);
        EXPECT_EQ(Shown(cell->itemNumberLabel.get()), on);
    }
    cell->SetFrameOnItem(7, 0.5f);
    EXPECT_EQ(cell->itemSlot->sprite(), cell->slotSelected);
    cell->SetVisible(false);
    EXPECT_FALSE(cell->visuals->activeSelf());
    EXPECT_EQ(cell->mainCanvasGroup->alpha(), 0);
    cell->SetVisible(true);
    EXPECT_TRUE(cell->visuals->activeSelf());
    EXPECT_EQ(cell->mainCanvasGroup->alpha(), 1);
}

// One cell goes through all the states in turn, so each pass also has to undo the one before.
// RewardClaimed follows RewardAvailable and must therefore hide the box and bring the picture's
// alpha back to 1.
TEST_F(TreeViewTest, CollectionFormShowsEachDiscoveryState) {
    struct Case {
        ItemDiscoveryState state;
        bool picture;
        engine::Color tint;
        bool box;
        bool canClaim;
    };
    const Case cases[] = {
        {ItemDiscoveryState::Undiscovered, false, engine::Color::white(), false, false},
        {ItemDiscoveryState::Seen, true, TreeView::kSeenTint, false, false},
        {ItemDiscoveryState::RewardAvailable, true, engine::Color::white(), true, true},
        {ItemDiscoveryState::RewardClaimed, true, engine::Color::white(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        cell->SetFrameOnItem(0, 1);
        cell->Initialize(1, 2, 2, c.state, [](std::int32_t) {});
        Step();
        EXPECT_EQ(Shown(cell->itemIcon.get()), c.picture);
        EXPECT_EQ(Shown(cell->itemDiscoveredLabel.get()), !c.picture);
        EXPECT_EQ(Shown(cell->giftBox.get()), c.box);
        EXPECT_EQ(cell->CanClaim(), c.canClaim);
        EXPECT_EQ(cell->itemSlot->sprite(), cell->slotNormal);
        // Checked for Undiscovered too: the sprite is assigned even while the picture is hidden.
        EXPECT_EQ(cell->itemIcon->sprite()->name, "item_2_1");
        engine::Color tint = cell->itemIcon->color();
        // The waiting box stands in for the picture: the picture's alpha is 0, its colour kept.
        if (c.box) {
            EXPECT_EQ(tint.a, 0);
            tint.a = 1;
        }
        EXPECT_EQ(tint, c.tint);
        EXPECT_TRUE(Shown(cell->itemNumberLabel.get()));
        EXPECT_EQ(cell->itemNumberLabel->text(), "2");
    }
}

TEST_F(TreeViewTest, CollectionFormHidesTheLevelLabelOfSingleLevelTrees) {
    // Tree 1 comes first so that the label is visible and reads "1" before the two trees that must
    // hide it. The last call passes 2, and the text still has to be "1".
    cell->Initialize(0, 1, 1, ItemDiscoveryState::Seen, nullptr);
    EXPECT_TRUE(Shown(cell->itemNumberLabel.get()));
    cell->Initialize(0, 4, 1, ItemDiscoveryState::Seen, nullptr);
    EXPECT_FALSE(Shown(cell->itemNumberLabel.get()));
    cell->Initialize(1, 5, 2, ItemDiscoveryState::Seen, nullptr);
    EXPECT_FALSE(Shown(cell->itemNumberLabel.get()));
    // Not written while hidden.
    EXPECT_EQ(cell->itemNumberLabel->text(), "1");
}

TEST_F(TreeViewTest, TheWaitingBoxSwingsOverOneSecondLoops) {
    WaitingReward();
    // Sixty-four steps make one second, so 16 steps give 90 * 0.25 = 22.5 degrees. The tolerance
    // of 1.5 is just over one step of swing, 90 / 64 or about 1.4.
    Step(16);  // a quarter of a second
    EXPECT_NEAR(cell->giftBox->transform()->localEulerAngles().z, 90 * 16.0 / 64, 1.5);
    // A full second later the angle must be 22.5 again; a swing that kept growing instead of
    // looping would be at 112.5.
    Step(64);
    EXPECT_NEAR(cell->giftBox->transform()->localEulerAngles().z, 90 * 16.0 / 64, 1.5);
}

TEST_F(TreeViewTest, ATapWithoutAWaitingRewardDoesNothing) {
    cell->Initialize(2, 1, 3, ItemDiscoveryState::Seen,
                     [this](std::int32_t level) { claims.push_back(level); });
    cell->OnClick();
    EXPECT_TRUE(claims.empty());
    EXPECT_TRUE(flights->runningFlights().empty());
    EXPECT_TRUE(engine::Haptics::Calls().empty());
}

TEST_F(TreeViewTest, AWaitingRewardIsClaimedOnceWithOneGemAndTheBoxDeparts) {
    WaitingReward();
    Step();
    // Taken before the tap, while the box is at rest, as the base for measuring the rise and for
    // the final return check.
    const engine::Vector3 home = cell->giftBox->transform()->localPosition();
    cell->OnClick();
    // The second tap comes with no step in between, so the claim state has to be cleared within
    // the first OnClick. Otherwise claims, flights and haptic calls would all double.
    cell->OnClick();
    EXPECT_EQ(claims, std::vector<std::int32_t>{2});
    // An ASSERT, because the next line takes front() of the running flights, which needs a list
    // that is not empty.
    ASSERT_EQ(Kinds(), std::vector<tolvanne::RewardFlightKind>{tolvanne::RewardFlightKind::ClaimDiamond});
    EXPECT_EQ(flights->runningFlights().front()->particles, 1);
    EXPECT_EQ(engine::Haptics::Calls().size(), 1u);
    EXPECT_FALSE(cell->CanClaim());
    // The picture is back at full alpha right after the tap, while the box is still departing in
    // front of it.
    EXPECT_EQ(cell->itemIcon->color().a, 1);

    // It rises faster and faster while it fades out (alpha speed 4: gone after a quarter second).
    Step(8);
    const float risen = cell->giftBox->transform()->localPosition().y - home.y;
    EXPECT_GT(risen, 0);
    EXPECT_NEAR(cell->giftBox->color().a, 0.5f, 0.07f);
    Step(8);
    // In twice the time a constant speed would cover exactly twice the distance, so more than
    // twice proves that the box accelerates.
    EXPECT_GT(cell->giftBox->transform()->localPosition().y - home.y, 2 * risen);
    // By now the alpha has had time to reach 0, but the object is still active; only the later
    // check expects it to be switched off.
    EXPECT_TRUE(Shown(cell->giftBox.get()));
    Step(60);
    EXPECT_FALSE(Shown(cell->giftBox.get()));
    // Back where a later waiting box shows.
    EXPECT_EQ(cell->giftBox->transform()->localPosition(), home);
}

TEST_F(TreeViewTest, DisablingStopsTheBoxAnimationsAndEnablingHidesABoxLeftWithoutAReward) {
    WaitingReward();
    Step();
    cell->OnClick();
    // Two steps into the departure the alpha has only dropped to about 0.875, so the box is still
    // plainly there when the cell is disabled.
    Step(2);
    cell->gameObject()->SetActive(false);
    cell->gameObject()->SetActive(true);
    EXPECT_FALSE(Shown(cell->giftBox.get()));
    // Runs for more than a second, long enough for a leftover swing or departure to show the box
    // again if one had survived the disabling.
    Step(70);
    EXPECT_FALSE(Shown(cell->giftBox.get()));
}

}  // namespace
}  // namespace flightstest

/*
 * Checks the view that shows the energy countdown and switches the counter to its infinity look.
 * The fixture wires the view to a counter, a text, a canvas group and the board's proxy, then the
 * tests raise the board's events or grant infinity energy in the wallet. Both sources reach the
 * same view, which writes the text and shows or hides it through the group's alpha.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/economy/CurrencyPresenter.h"
#include "board/economy/EconomyController.h"
#include "board/economy/EnergyView.h"
#include "board/model/GameplayControllerProxy.h"
#include "board/view/ItemViewFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using boardviewtest::UiNode;

using tolvanne::CurrencyType;
using tolvanne::EnergyView;
using Wallet = tolvanne::EconomyController;

// Minutes don't roll over into hours: 3725 s is 62 * 60 + 5 and reads 62:05. Two digits are a
// minimum, so 6000 s gives 100:00, and the largest 32-bit value still fits.
TEST(EnergyCountdownText, MinutesAndSecondsWithAtLeastTwoDigitsEach) {
    const struct {
        std::int32_t seconds;
        const char* text;
    } cases[] = {{1, "00:01"},     {59, "00:59"},    {60, "01:00"},
                 {247, "04:07"},   {3725, "62:05"},  {5999, "99:59"},
                 {6000, "100:00"}, {7500, "125:00"}, {2147483647, "35791394:07"}};
    for (const auto& c : cases) EXPECT_EQ(EnergyView::CounterText(c.seconds), c.text) << c.seconds;
}

// The energy counter with its countdown over a board model, as the top panel holds them.
class EnergyViewTest : public boardtest::BoardFixture {
protected:
    // The wallet and the board exist before the view is built. Its fields are assigned after
    // AddComponent, and the countdown text is created later than the view, so the lifecycle batch
    // stays open until everything is wired. The group starts at alpha 0, which makes a later 1 the
    // view's doing.
    EnergyViewTest() {
        MakeWallet();
        board = MakeBoard();
        e.BeginLifecycleBatch();
        auto* counterObject = UiNode(nullptr, "EnergyCounter");
        counter = counterObject->AddComponent<tolvanne::CurrencyPresenter>();
        counter->currencyType = CurrencyType::Energy;
        counter->amountLabel = UiNode(counterObject, "Amount")->AddComponent<engine::Text>();
        counter->infinityImage = UiNode(counterObject, "Infinity")->AddComponent<engine::Image>();
        auto* countdown = UiNode(counterObject, "Countdown");
        group = countdown->AddComponent<engine::CanvasGroup>();
        group->setAlpha(0);
        view = counterObject->AddComponent<EnergyView>();
        countdownText = countdown->AddComponent<engine::Text>();
        view->refilEnergyCounter = countdownText;
        view->canvasGroup = group;
        view->currencyPresenter = counter;
        view->gameplayControllerProxy = counterObject->AddComponent<tolvanne::GameplayControllerProxy>();
        e.EndLifecycleBatch();
        e.RunFrame(1.0 / 60);
    }

    std::string Countdown() const { return countdownText->text(); }

    tolvanne::GameplayController* board = nullptr;
    tolvanne::CurrencyPresenter* counter = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* countdownText = nullptr;
    EnergyView* view = nullptr;
};

TEST_F(EnergyViewTest, TheBoardsTimerShowsTheCountdownAndAFullRestoreHidesIt) {
    board->onBoardResourceTimerUpdate.Invoke(247);
    EXPECT_EQ(Countdown(), "04:07");
    EXPECT_EQ(group->alpha(), 1);

    // Hiding touches the alpha alone, so the last text stays in place.
    board->onBoardResourceFullyRestored.Invoke();
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_EQ(Countdown(), "04:07");

    // No time left (or a negative one) changes nothing, not even the alpha.
    for (std::int32_t left : {0, -5}) {
        board->onBoardResourceTimerUpdate.Invoke(left);
        EXPECT_EQ(group->alpha(), 0) << left;
        EXPECT_EQ(Countdown(), "04:07") << left;
    }
}

TEST_F(EnergyViewTest, InfinityEnergySwitchesTheCounterAndShowsItsCountdown) {
    Wallet::AddInfinityEnergy(90);  // the wallet's grant announces itself
    EXPECT_TRUE(counter->infinity());
    EXPECT_EQ(counter->amountLabel->text(), "");
    EXPECT_EQ(group->alpha(), 1);
    board->onBoardResourceTimerUpdate.Invoke(89);
    EXPECT_EQ(Countdown(), "01:29");

    // The wallet's 90 s are still running here. The view follows the board's event and doesn't ask
    // the wallet whether the period has ended.
    board->onBoardResourceInfinityOff.Invoke();
    EXPECT_FALSE(counter->infinity());
    EXPECT_EQ(group->alpha(), 0);

    board->onBoardResourceInfinityOn.Invoke();
    EXPECT_TRUE(counter->infinity());
    EXPECT_EQ(group->alpha(), 1);
}

TEST_F(EnergyViewTest, ADestroyedViewLeavesTheWalletAndTheBoard) {
    const auto counts = [this] {
        return std::vector<std::size_t>{
            Wallet::onInfinityEnergyAdd().count(), board->onBoardResourceTimerUpdate.count(),
            board->onBoardResourceFullyRestored.count(), board->onBoardResourceInfinityOn.count(),
            board->onBoardResourceInfinityOff.count()};
    };
    // The view holds one subscription on each of these five events, so each count must drop by
    // exactly one; other listeners stay.
    std::vector<std::size_t> expected = counts();
    for (auto& n : expected) --n;
    engine::Object::Destroy(view);
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(counts(), expected);
    // Neither source reaches the view any more: the text was never written, and the counter
    // ignores the new grant.
    board->onBoardResourceTimerUpdate.Invoke(30);
    Wallet::AddInfinityEnergy(10);
    EXPECT_FALSE(counter->infinity());
    EXPECT_EQ(Countdown(), "");
}

}  // namespace

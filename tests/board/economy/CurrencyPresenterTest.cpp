/*
 * Tests how a currency counter turns wallet changes into label text, frame by frame. Wallet calls
 * raise a static change event; the counter answers by waiting and counting up, counting down at
 * once, or showing the amount directly. LabelsOver records the label after each frame, and Repeat,
 * Run and Join build the expected sequence to compare with it. The exact lists hold for kFrame
 * alone, so a change to the frame time, the wait or the count's length alters them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/economy/CurrencyPresenter.h"
#include "board/economy/EconomyController.h"
#include "board/view/ItemViewFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleSystem.h"

namespace {

using boardviewtest::UiNode;

using tolvanne::CurrencyPresenter;
using tolvanne::CurrencyType;
using Wallet = tolvanne::EconomyController;

// A frame time that keeps clear of the delay's and the count's ends: the 1.1 s wait runs out on
// the 37th frame and the 0.2 s count takes 7 steps.
constexpr double kFrame = 0.03;

class CurrencyPresenterTest : public boardtest::BoardFixture {
protected:
    CurrencyPresenterTest() {
        MakeWallet();
        // Set without animation and before the counter exists, so the tests start from a resting
        // label of 100.
        Wallet::SetCurrency(CurrencyType::Coins, 100, "test", false, false);
        Wallet::SetCurrency(CurrencyType::Gems, 30, "test", false, false);
        coins = MakeCounter("CoinsCounter", CurrencyType::Coins);
        e.RunFrame(kFrame);
    }

    // Each counter listens to the wallet for its own type. With particles set it also gets a spend
    // effect; without it the effect stays unset.
    CurrencyPresenter* MakeCounter(const char* name, CurrencyType type, bool particles = false) {
        e.BeginLifecycleBatch();
        auto* go = UiNode(nullptr, name);
        auto* counter = go->AddComponent<CurrencyPresenter>();
        counter->currencyType = type;
        counter->amountLabel = UiNode(go, "Amount")->AddComponent<engine::Text>();
        counter->infinityImage = UiNode(go, "Infinity")->AddComponent<engine::Image>();
        counter->noneGFX = none;
        counter->infinityEnergy = infinityLook;
        if (particles) {
            auto* effect =
                engine::GameObject::Create("Spend", go->transform())->AddComponent<engine::ParticleSystem>();
            // Keeps the effect still until a spend, so that isPlaying tells whether the counter
            // started it.
            effect->playOnAwake = false;
            counter->spendEffectParticles = effect;
        }
        e.EndLifecycleBatch();
        return counter;
    }

    static std::string Label(const CurrencyPresenter* counter) { return counter->amountLabel->text(); }

    // The label after each of n frames.
    std::vector<std::string> LabelsOver(int n, const CurrencyPresenter* counter) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // The frame runs before the label is read, so the list starts one frame after the
            // call. A label that changes within the wallet call has to be checked with Label
            // first.
            e.RunFrame(kFrame);
            out.push_back(Label(counter));
        }
        return out;
    }

    static std::vector<std::string> Repeat(const std::string& label, int n) {
        return std::vector<std::string>(n, label);
    }
    static std::vector<std::string> Run(std::int64_t from, std::int64_t to) {
        std::vector<std::string> out;
        // Both ends are included and the direction follows from their order: Run(101, 107) gives
        // seven labels upward, Run(98, 93) six downward.
        for (std::int64_t v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1)
            out.push_back(std::to_string(v));
        return out;
    }
    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    engine::SpritePtr none = engine::Sprites::Placeholder("Hud/None");
    engine::SpritePtr infinityLook = engine::Sprites::Placeholder("Hud/Infinity");
    CurrencyPresenter* coins = nullptr;
};

TEST_F(CurrencyPresenterTest, ShowsTheBalanceWhenCreatedInPlainDigits) {
    EXPECT_EQ(Label(coins), "100");
    // Changed while no gems counter exists, so the label can come only from the balance read at
    // creation.
    Wallet::SetCurrency(CurrencyType::Gems, 1234567, "test", false, false);
    EXPECT_EQ(Label(MakeCounter("GemsCounter", CurrencyType::Gems)), "1234567");
}

// Up: 1.1 s of waiting, then one unit a frame while 0.2 s run out, then the exact amount.
TEST_F(CurrencyPresenterTest, AnIncreaseWaitsThenCountsOneUnitAFrameThenJumpsToTheAmount) {
    Wallet::AddCurrency(CurrencyType::Coins, 50, "test", false);
    EXPECT_EQ(Label(coins), "100");
    EXPECT_TRUE(coins->counting());
    // 36 + 7 + 2 = 45 frames. The wait still holds the label on frame 36; frames 37 to 43 show 101
    // to 107, and frame 44 jumps to 150 because the time is up, though 43 units remain.
    EXPECT_EQ(LabelsOver(45, coins), Join(Join(Repeat("100", 36), Run(101, 107)), Repeat("150", 2)));
    EXPECT_FALSE(coins->counting());
}

// Down: no wait, the first step shows in the frame of the change.
TEST_F(CurrencyPresenterTest, ADecreaseCountsAtOnceAndEndsOnTheAmount) {
    Wallet::SubtractCurrency(CurrencyType::Coins, 60, "test", false);
    // The first of the seven steps falls within the wallet call, before a frame has run. That
    // leaves six for the following frames, 98 to 93, and then the jump to 40.
    EXPECT_EQ(Label(coins), "99");
    EXPECT_EQ(LabelsOver(8, coins), Join(Run(98, 93), Repeat("40", 2)));
}

// A count of fewer units than frames stands on the amount until the time is up.
TEST_F(CurrencyPresenterTest, ASmallChangeStopsOnTheAmountWhileTheTimeRunsOut) {
    Wallet::SubtractCurrency(CurrencyType::Coins, 2, "test", false);
    EXPECT_EQ(Label(coins), "99");
    // The second step already reaches 98. The count has time left but must not run past the amount
    // to 97.
    EXPECT_EQ(LabelsOver(7, coins), Repeat("98", 7));
    // Announces the balance again without a change; the label must not start counting anew.
    Wallet::UpdateCurrency(CurrencyType::Coins);
    EXPECT_EQ(Label(coins), "98");
}

TEST_F(CurrencyPresenterTest, TwoChangesInOneFrameCountFromTheSecondOnesPreviousAmount) {
    Wallet::AddCurrency(CurrencyType::Coins, 50, "test", false);      // 100 -> 150, waits
    // The new count replaces the waiting one and starts from this change's previous amount of 150,
    // not from the 100 on the label. So the label leaps to 149, counts 148, 147, 146 and then
    // stays on 145.
    Wallet::SubtractCurrency(CurrencyType::Coins, 5, "test", false);  // 150 -> 145, counts down at once
    EXPECT_EQ(Label(coins), "149");
    EXPECT_EQ(LabelsOver(8, coins), Join(Run(148, 146), Repeat("145", 5)));
}

TEST_F(CurrencyPresenterTest, ChangesWithoutAnimationOrOnAnInactiveCounterShowAtOnce) {
    Wallet::SetCurrency(CurrencyType::Coins, 777, "test", false, false);
    EXPECT_EQ(Label(coins), "777");
    EXPECT_FALSE(coins->counting());

    // An inactive object can't run a coroutine, so the counter has to write 777 + 23 = 800
    // straight away; the log check below makes sure that it didn't try to start one.
    coins->gameObject()->SetActive(false);
    Wallet::AddCurrency(CurrencyType::Coins, 23, "test", false);
    EXPECT_EQ(Label(coins), "800");
    EXPECT_FALSE(coins->counting());
    EXPECT_FALSE(log.contains("Coroutine couldn't be started"));
}

TEST_F(CurrencyPresenterTest, OtherCurrenciesLeaveTheCounter) {
    Wallet::AddCurrency(CurrencyType::Gems, 5, "test", false);
    Wallet::AddCurrency(CurrencyType::Energy, 5, "test", false);
    EXPECT_FALSE(coins->counting());
    // 40 frames outlast the 1.1 s wait, so a count started by mistake would show here.
    EXPECT_EQ(LabelsOver(40, coins), Repeat("100", 40));
}

// Deactivating the counter ends its routine: it shows the amount it was counting to.
TEST_F(CurrencyPresenterTest, ACountCutShortByDeactivationLeavesTheAmount) {
    Wallet::AddCurrency(CurrencyType::Coins, 50, "test", false);
    // Three frames are still well inside the wait, so the label reads 100 when the counter is
    // switched off.
    LabelsOver(3, coins);
    coins->gameObject()->SetActive(false);
    EXPECT_EQ(Label(coins), "150");
    coins->gameObject()->SetActive(true);
    // Switching it on again must not resume the old count; 40 frames reach past the point where it
    // would have begun to move.
    EXPECT_EQ(LabelsOver(40, coins), Repeat("150", 40));
}

TEST_F(CurrencyPresenterTest, TheInfinityLookEmptiesTheLabelAndIgnoresChangesUntilItEnds) {
    auto* energy = MakeCounter("EnergyCounter", CurrencyType::Energy);
    Wallet::SubtractCurrency(CurrencyType::Energy, 3, "test", false);  // a count under way
    // Comes in mid-count, so it must stop the routine as well as clear the label, or the next step
    // would write a number again.
    energy->OnInfinity();
    EXPECT_TRUE(energy->infinity());
    EXPECT_EQ(energy->infinityImage->sprite(), infinityLook);
    EXPECT_EQ(Label(energy), "");
    EXPECT_FALSE(energy->counting());
    Wallet::AddCurrency(CurrencyType::Energy, 20, "test", false);
    // 45 frames cover the whole wait and count that the added 20 would otherwise have set off.
    EXPECT_EQ(LabelsOver(45, energy), Repeat("", 45));

    energy->OffInfinity();
    EXPECT_FALSE(energy->infinity());
    EXPECT_EQ(energy->infinityImage->sprite(), none);
    // Ending the look restores the sprite but not the number; the label stays empty until the
    // wallet's next announcement.
    EXPECT_EQ(Label(energy), "");
    // The board redraws the energy when infinity ends.
    Wallet::UpdateCurrency(CurrencyType::Energy);
    // Only the last label is compared, so the amount may appear at once or after a count; eight
    // frames are enough for the seven steps.
    EXPECT_EQ(LabelsOver(8, energy).back(), std::to_string(Wallet::GetCurrencyAmount(CurrencyType::Energy)));
}

TEST_F(CurrencyPresenterTest, SpendingGemsReplaysEverySpendEffect) {
    auto* gems = MakeCounter("GemsCounter", CurrencyType::Gems, true);
    auto* coinsWithEffect = MakeCounter("OtherCounter", CurrencyType::Coins, true);
    auto* gemsEffect = gems->spendEffectParticles.get();
    auto* coinsEffect = coinsWithEffect->spendEffectParticles.get();

    // Neither a gain in gems nor a spend in coins may start an effect, not even on the coins
    // counter.
    Wallet::AddCurrency(CurrencyType::Gems, 5, "test", false);
    Wallet::SubtractCurrency(CurrencyType::Coins, 5, "test", false);
    EXPECT_FALSE(gemsEffect->isPlaying());
    EXPECT_FALSE(coinsEffect->isPlaying());

    Wallet::SubtractCurrency(CurrencyType::Gems, 10, "test", false);
    EXPECT_TRUE(gemsEffect->isPlaying());
    EXPECT_TRUE(coinsEffect->isPlaying());  // any counter with the effect answers a gem spend

    coinsWithEffect->OnInfinity();
    // The effect is still playing from the spend above, so it is stopped first; otherwise the last
    // check couldn't tell a replay from the old run.
    coinsEffect->Stop(true);
    Wallet::SubtractCurrency(CurrencyType::Gems, 1, "test", false);
    EXPECT_FALSE(coinsEffect->isPlaying());  // the infinity look ignores every change
}

TEST_F(CurrencyPresenterTest, ADestroyedCounterLeavesTheWalletsEvent) {
    // Counted while the counter is subscribed, so its departure must lower the number by exactly
    // one.
    const auto listeners = Wallet::onCurrencyAmountChanged().count();
    engine::Object::Destroy(coins->gameObject());
    // Destroy takes effect at the end of a frame, so one has to pass before the listeners are
    // counted again.
    e.RunFrame(kFrame);
    EXPECT_EQ(Wallet::onCurrencyAmountChanged().count(), listeners - 1);
    // No expectation follows: the test passes if this change and the next frame run through
    // without touching the destroyed counter.
    Wallet::AddCurrency(CurrencyType::Coins, 5, "test", false);
    e.RunFrame(kFrame);
}

}  // namespace

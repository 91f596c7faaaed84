#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/economy/OutOfEnergyController.h"
#include "engine/diag/Debug.h"
#include "shell/FlightsFixture.h"

namespace {

using flightstest::FlightsFixture;
using tolvanne::CurrencyType;
using tolvanne::RewardFlightKind;

class RewardParticlesTest : public FlightsFixture {};

// Counters start where the fixture puts them: screen pixels from the bottom-left corner.
TEST_F(RewardParticlesTest, CountersSitAtTheirScreenPoints) {
    Step();
    EXPECT_FLOAT_EQ(coins->position().x, 540);
    EXPECT_FLOAT_EQ(coins->position().y, 1800);
    EXPECT_FLOAT_EQ(flights->screenDimentions().x, 540);
    EXPECT_FLOAT_EQ(flights->screenDimentions().y, 960 - tolvanne::RewardParticlesController::SCREEN_OFFSET);
}

// A sale flies min(price, coinsAmountMax) coins from the cell to the coin counter, which holds its
// pulse 0.1 s per coin: the whole pulse is start delay + swell + hold + shrink.
TEST_F(RewardParticlesTest, SaleFliesAtMostTheCapAndHoldsThePulsePerCoin) {
    struct Case {
        std::int32_t price;
        std::int32_t coins;
        double hold;
    };
    for (const Case c : {Case{25, 10, 1.0}, Case{3, 3, 0.3}, Case{0, 0, 0.0}}) {
        SCOPED_TRACE(c.price);
        Put(1, 0, 2, 3);
        Step();
        const engine::Vector3 cell = CellPosition(2, 3);
        ASSERT_TRUE(board->TrySellItem(At(2, 3), c.price));
        ASSERT_EQ(flights->pulsingCounter(), coins);
        if (c.coins > 0) {
            ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::ItemSold});
            const auto flight = flights->runningFlights().front();
            EXPECT_EQ(flight->currency, CurrencyType::Coins);
            EXPECT_EQ(flight->particles, c.coins);
            EXPECT_EQ(flight->from, "cell 2,3");
            EXPECT_EQ(flight->to, "CoinsCounter");
            EXPECT_FLOAT_EQ(flight->fromPosition.x, cell.x);
            EXPECT_FLOAT_EQ(flight->fromPosition.y, cell.y);
        } else {
            EXPECT_TRUE(flights->runningFlights().empty());  // no particle, but the counter pulses
        }
        // Start delay 16 frames, swell 8, hold, shrink 8; a hold of nothing lasts one frame.
        const int expected = 16 + 8 + std::max(1, static_cast<int>(c.hold * 64 + 0.5)) + 8;
        EXPECT_NEAR(FramesUntilPulseEnds(), expected, 2);
        EXPECT_EQ(coins->localScale().x, 1);
        FramesUntilLanded();
        EXPECT_TRUE(flights->runningFlights().empty());
    }
}

// A free flight: each coin waits coinDelayTask after the one before, grows in the spawn phase and
// then follows its path to the counter; the last lands after delays + spawn + path.
TEST_F(RewardParticlesTest, FreeFlightTimingAndPath) {
    Step();
    auto* source = Rect("Badge", particleCanvas, {50, 50});
    source->setAnchorMin({0, 0});
    source->setAnchorMax({0, 0});
    source->setAnchoredPosition({300, 600});
    flights->ClaimDiamonds(source, 3);
    ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::ClaimDiamonds});
    const auto flight = flights->runningFlights().front();
    EXPECT_EQ(flight->to, "GemsCounter");
    EXPECT_EQ(flight->launched, 0);  // the first coin waits one delay too
    Step(4);
    EXPECT_EQ(flight->launched, 1);
    ASSERT_EQ(flight->inAir.size(), 1u);  // the second waits its delay
    engine::Image* first = flight->inAir.front().get();
    EXPECT_LT(Distance(first->transform()->position(), {300, 600, 0}), 1);
    Step(4);
    EXPECT_EQ(flight->launched, 2);
    // Spawn phase: the first coin has grown part-way to TARGET_SCALE.
    EXPECT_GT(first->transform()->localScale().x, 0);
    EXPECT_LT(first->transform()->localScale().x, 0.7f);
    Step(4);
    EXPECT_NEAR(first->transform()->localScale().x, 0.7f, 1e-4);
    // The first coin's path ends 4 + 8 + 32 frames after the request, close to the counter.
    int frames = 12;
    engine::Vector3 lastSeen = first->transform()->position();
    while (first->gameObject()->activeSelf() && frames < 200) {
        lastSeen = first->transform()->position();
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 4 + 8 + 32, 2);
    const float way = Distance({300, 600, 0}, gems->position());
    EXPECT_LT(Distance(lastSeen, gems->position()), 0.15f * way);
    // The last coin: 3 delays + 8 spawn + 32 path frames.
    EXPECT_NEAR(frames + FramesUntilLanded(), 12 + 8 + 32, 2);
    EXPECT_FALSE(first->gameObject()->activeSelf());  // back in the pool
}

// The pool lends its idle images first and makes new ones when it runs dry; landed particles come
// back, so a second flight makes none, and their alpha and scale are as they were lent.
TEST_F(RewardParticlesTest, PoolLendsAndTakesBackEveryParticle) {
    Step();
    EXPECT_EQ(pool->Count(), static_cast<std::size_t>(kInitialPool));
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Coins);
    Step(80);
    FramesUntilLanded();
    const std::size_t made = pool->Count();
    EXPECT_EQ(made, 10u);  // four idle ones and six new
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Energy);
    FramesUntilLanded();
    EXPECT_EQ(pool->Count(), made);
    const int children = pool->GetPoolParent()->childCount();
    EXPECT_EQ(children, 10);
    for (int i = 0; i < children; ++i) {
        auto* image = pool->GetPoolParent()->GetChild(i)->GetComponent<engine::Image>();
        EXPECT_FALSE(image->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(image->color().a, 1);
    }
}

// An order collect always flies coinsAmountMax coins from the card to the coin counter, which
// pulses after startDelayPulseTask. With the piggy bank taking coins the piggy coins follow from the
// same card, announced once, and the coin counter does not swell.
TEST_F(RewardParticlesTest, OrderCollectFliesCoinsAndThePiggyPart) {
    Step();
    auto* card = Rect("CardCoinIcon", particleCanvas, {50, 50});
    card->setAnchorMin({0, 0});
    card->setAnchorMax({0, 0});
    card->setAnchoredPosition({700, 1500});
    int shown = 0;
    flights->onPiggyShow.Add([&] { ++shown; });

    struct Case {
        const char* name;
        bool full, cooldown, reached, on;
        bool piggyFlies;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"eligible", false, false, true, true, true, {"full", "cooldown", "reached", "on"}},
        {"full", true, false, true, true, false, {"full"}},
        {"cooling down", false, true, true, true, false, {"full", "cooldown"}},
        {"level not reached", false, false, false, true, false, {"full", "cooldown", "reached"}},
        {"switched off", false, false, true, false, false, {"full", "cooldown", "reached", "on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        piggyBank->full = c.full;
        piggyBank->cooldown = c.cooldown;
        piggyBank->reached = c.reached;
        piggyBank->on = c.on;
        piggyBank->asked.clear();
        shown = 0;
        flights->OnTaskCompleted(card);
        EXPECT_EQ(piggyBank->asked, c.asked);
        std::vector<RewardFlightKind> kinds{RewardFlightKind::Task};
        if (c.piggyFlies) kinds.push_back(RewardFlightKind::Piggy);
        ASSERT_EQ(Kinds(), kinds);
        Step(4);
        for (const auto& f : flights->runningFlights()) {
            EXPECT_EQ(f->particles, 10);
            EXPECT_EQ(f->from, "CardCoinIcon");
            ASSERT_FALSE(f->inAir.empty());
            EXPECT_LT(Distance(f->inAir.front()->transform()->position(), card->position()), 1);
        }
        EXPECT_EQ(flights->runningFlights().front()->to, "CoinsCounter");
        EXPECT_EQ(shown, c.piggyFlies ? 1 : 0);
        float largest = 1;
        for (int i = 0; i < 120; ++i) {
            Step();
            largest = std::max(largest, coins->localScale().x);
        }
        if (c.piggyFlies) {
            EXPECT_EQ(largest, 1);
            EXPECT_EQ(flights->pulsingCounter(), nullptr);
        } else {
            EXPECT_GT(largest, 1.4f);
        }
        FramesUntilLanded();
        FramesUntilPulseEnds();
    }
}

// The stand-in piggy bank answers as one that is off: an order collect flies no piggy coins.
TEST_F(RewardParticlesTest, StandInPiggyBankStartsNoPiggyFlight) {
    tolvanne::PiggyBankProxy standIn;
    EXPECT_FALSE(standIn.IsFullOfCoins());
    EXPECT_FALSE(standIn.IsCooldown());
    EXPECT_FALSE(standIn.IsActiveReachedLevel());
    EXPECT_FALSE(standIn.IsOnInConfig());
    flights->piggyBankProxy = flights->gameObject()->AddComponent<tolvanne::PiggyBankProxy>();
    Step();
    flights->OnTaskCompleted(coins);
    EXPECT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::Task});
}

// An undo flies the coins back from the coin counter to the cell, full-sized from the start, and
// pulses the coin counter after one frame.
TEST_F(RewardParticlesTest, UndoFliesFromTheCounterBackToTheCell) {
    Put(1, 0, 4, 4);
    Step();
    ASSERT_TRUE(board->TrySellItem(At(4, 4), 5));
    FramesUntilLanded();
    FramesUntilPulseEnds();
    ASSERT_TRUE(board->TryToPerformUndoOnSoldItem());
    ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::ItemSoldUndo});
    const auto flight = flights->runningFlights().front();
    EXPECT_EQ(flight->from, "CoinsCounter");
    const std::string cell = "cell " + std::to_string(At(4, 4).IsEmpty() ? -1 : 4) + ",4";
    EXPECT_EQ(flight->to, cell);
    EXPECT_EQ(flight->particles, 5);
    EXPECT_EQ(flights->pulsingCounter(), coins);
    Step();
    EXPECT_EQ(coins->localScale().x, 1);
    Step();
    EXPECT_GT(coins->localScale().x, 1);
    Step(2);
    ASSERT_FALSE(flight->inAir.empty());
    engine::Image* first = flight->inAir.front().get();
    EXPECT_LT(Distance(first->transform()->position(), coins->position()), 1);
    EXPECT_NEAR(first->transform()->localScale().x, 0.7f, 1e-5);
    Step(30);
    const float way = Distance(coins->position(), CellPosition(4, 4));
    EXPECT_LT(Distance(first->transform()->position(), CellPosition(4, 4)), 0.1f * way);
    FramesUntilLanded();
}

// An undo while the sale's coins are still launching leaves them flying to the counter.
TEST_F(RewardParticlesTest, UndoDuringTheSaleDoesNotTurnTheSaleAround) {
    Put(1, 0, 1, 1);
    Step();
    ASSERT_TRUE(board->TrySellItem(At(1, 1), 10));
    Step(9);
    const auto sale = flights->runningFlights().front();
    ASSERT_EQ(sale->launched, 2);
    ASSERT_TRUE(board->TryToPerformUndoOnSoldItem());
    ASSERT_EQ(Kinds(),
              (std::vector<RewardFlightKind>{RewardFlightKind::ItemSold, RewardFlightKind::ItemSoldUndo}));
    // Where each sale coin was last seen before it went back to the pool.
    std::vector<std::pair<engine::Image*, engine::Vector3>> last;
    while (sale->launching || !sale->inAir.empty()) {
        Step();
        EXPECT_LT(Distance(sale->toPosition, coins->position()), 1);
        for (const auto& image : sale->inAir) {
            if (!image || image->transform()->localScale().x == 0) continue;
            auto it =
                std::find_if(last.begin(), last.end(), [&](const auto& p) { return p.first == image.get(); });
            if (it == last.end())
                last.emplace_back(image.get(), image->transform()->position());
            else
                it->second = image->transform()->position();
        }
    }
    EXPECT_EQ(sale->landed, 10);
    ASSERT_EQ(last.size(), 10u);
    const float way = Distance(CellPosition(1, 1), coins->position());
    for (const auto& [image, at] : last) EXPECT_LT(Distance(at, coins->position()), 0.15f * way);
}

// A building flight turns each particle once and reports every landing; the collection's gem
// claim flies one gem without a turn and pulses the collection's counter.
TEST_F(RewardParticlesTest, BuildingFlightsTurnAndReportEveryLanding) {
    Step();
    int landed = 0;
    flights->onFromBuildingAnimationFinished.Add([&] { ++landed; });
    flights->OnQuestCompleted({600, 900, 0});
    ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::Quest});
    EXPECT_EQ(flights->pulsingCounter(), nullptr);
    const auto quest = flights->runningFlights().front();
    EXPECT_EQ(quest->to, "LevelBadge");
    Step(4 + 8 + 6);  // the first particle is in its first turn
    engine::Image* first = quest->inAir.front().get();
    const float turned = first->transform()->rotation().eulerAngles().z;
    EXPECT_GT(turned, 10);
    EXPECT_LT(turned, 350);
    FramesUntilLanded();
    EXPECT_EQ(landed, 10);
    EXPECT_NEAR(first->transform()->localRotation().eulerAngles().z, 0, 1e-3);

    landed = 0;
    flights->ClaimDiamond(engine::Vector2{100, 400});
    ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::ClaimDiamond});
    const auto claim = flights->runningFlights().front();
    EXPECT_EQ(claim->particles, 1);
    EXPECT_EQ(claim->to, "CollectionGems");
    EXPECT_EQ(flights->pulsingCounter(), collectionGems);
    Step(4 + 8 + 6);
    ASSERT_EQ(claim->inAir.size(), 1u);
    EXPECT_NEAR(claim->inAir.front()->transform()->rotation().eulerAngles().z, 0, 1e-3);
    FramesUntilLanded();
    EXPECT_EQ(landed, 1);
}

// A new pulse stops the running one; the stopped counter goes back to scale 1 at once instead of
// staying swollen until its next pulse ends.
TEST_F(RewardParticlesTest, StoppedPulseSettlesItsCounter) {
    Step();
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Coins);
    Step(16 + 6);
    ASSERT_GT(coins->localScale().x, 1.2f);
    flights->OnEnergyAdded();
    EXPECT_EQ(coins->localScale().x, 1);
    EXPECT_EQ(flights->pulsingCounter(), energy);
    Step(16 + 6);
    EXPECT_GT(energy->localScale().x, 1.2f);
    EXPECT_EQ(coins->localScale().x, 1);
    // And the piggy part of an order stops the coin pulse the same way.
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Energy);
    Step(16 + 6);
    ASSERT_GT(energy->localScale().x, 1.2f);
    flights->OnTaskCompleted(coins);
    EXPECT_EQ(energy->localScale().x, 1);
    EXPECT_EQ(coins->localScale().x, 1);
    EXPECT_EQ(flights->pulsingCounter(), nullptr);
}

// The pulse swells about the counter's middle: a counter pivoted at a corner keeps its rectangle.
TEST_F(RewardParticlesTest, PulseCentresThePivotWithoutMovingTheCounter) {
    coins->setPivot({0, 1});
    Step();
    const auto before = coins->GetWorldCorners();
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Coins);
    const auto after = coins->GetWorldCorners();
    EXPECT_EQ(coins->pivot().x, 0.5f);
    EXPECT_EQ(coins->pivot().y, 0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
    }
}

// Fever tokens fly from the play button to the home button, one per point up to coinsAmountMax,
// and go back a second after the last launch. Each flight keeps its own tokens: a second flight
// that starts while the first holds tokens leaves them to the first, which returns them.
TEST_F(RewardParticlesTest, FeverFlightsKeepAndReturnTheirOwnTokens) {
    Step();
    feverScore = 0;
    flights->OnFeverAmountChange();
    EXPECT_TRUE(flights->runningFlights().empty());
    feverScore = 3;
    flights->OnFeverAmountChange();
    Step(8);
    feverScore = 25;
    flights->OnFeverAmountChange();
    ASSERT_EQ(Kinds(), (std::vector<RewardFlightKind>{RewardFlightKind::Fever, RewardFlightKind::Fever}));
    EXPECT_EQ(flights->runningFlights()[1]->particles, 10);
    Step(4);
    EXPECT_EQ(flights->feverTokensHeld(), 3 + 2);
    EXPECT_EQ(feverParent->childCount(), 5);
    FramesUntilLanded();
    EXPECT_EQ(flights->feverTokensHeld(), 0);
    EXPECT_EQ(feverParent->childCount(), 0);
    EXPECT_EQ(pool->Count(), 13u);
    EXPECT_EQ(pool->GetPoolParent()->childCount(), 13);
}

// Every token plays its own copy of the fly animation: with a start delay longer than the gap
// between launches, each token still moves itself all the way to the home button.
TEST_F(RewardParticlesTest, EachFeverTokenMovesItself) {
    flights->feverParticleFlyAnimation = FeverAnimation(16 * kDt, 12 * kDt);
    Step();
    feverScore = 4;
    flights->OnFeverAmountChange();
    const auto flight = flights->runningFlights().front();
    std::vector<engine::Image*> tokens;
    Step(16);
    for (const auto& t : flight->inAir) tokens.push_back(t.get());
    ASSERT_EQ(tokens.size(), 4u);
    Step(12 + 16 + 2);  // the last launch's play has ended
    for (engine::Image* t : tokens) {
        ASSERT_TRUE(t->gameObject()->activeSelf());
        EXPECT_LT(Distance(t->transform()->position(), home->position()), 1);
        EXPECT_NEAR(t->transform()->localScale().x, 0.5f, 1e-4);
    }
}

// A currency without a target flies nothing and warns; a list naming a currency twice warns and
// keeps its first entry.
TEST_F(RewardParticlesTest, MissingAndDoubleTargets) {
    engine::LogCapture log;
    const auto warnings = [&log] {
        std::vector<std::string> out;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Warning) out.push_back(entry.message);
        return out;
    };
    Step();
    flights->giftLadderRewardClaim({500, 500, 0}, CurrencyType::PetTicket);
    EXPECT_TRUE(flights->runningFlights().empty());
    EXPECT_EQ(flights->pulsingCounter(), nullptr);
    EXPECT_EQ(warnings(), std::vector<std::string>{"[RewardParticles] No flight target for PetTicket"});

    log.clear();
    auto* go = engine::GameObject::Create("Second");
    e.BeginLifecycleBatch();
    auto* second = go->AddComponent<tolvanne::RewardParticlesController>();
    second->imagePool = pool;
    second->currencyTargets = {{CurrencyType::Coins, gems, nullptr}, {CurrencyType::Coins, coins, nullptr}};
    e.EndLifecycleBatch();
    EXPECT_EQ(warnings(),
              std::vector<std::string>{
                  "[RewardParticles] The flight targets name Coins twice: the first entry counts"});
    EXPECT_EQ(tolvanne::RewardParticlesController::Instance(), second);
    second->giftLadderRewardClaim({500, 500, 0}, CurrencyType::Coins);
    ASSERT_EQ(second->runningFlights().size(), 1u);
    EXPECT_EQ(second->runningFlights().front()->to, "GemsCounter");
}

// The board's events reach the flights: a consumed energy item flies energy from its cell.
TEST_F(RewardParticlesTest, ConsumedItemFliesItsCurrencyFromItsCell) {
    tolvanne::Entity gem = boardtest::Item(4, 0);
    gem.IsConsumable = true;
    gem.ConsumableRewardType = static_cast<std::int32_t>(CurrencyType::Gems);
    gem.ConsumableRewardAmount = 7;
    design->itemTrees.push_back(boardtest::Tree(4, {gem}));
    Put(4, 0, 5, 2);
    Step();
    ASSERT_TRUE(At(5, 2).Entity.IsConsumable);
    const auto type = static_cast<CurrencyType>(At(5, 2).Entity.ConsumableRewardType);
    const std::int32_t amount = At(5, 2).Entity.ConsumableRewardAmount;
    board->ConsumeEntity(At(5, 2));
    ASSERT_EQ(Kinds(), std::vector<RewardFlightKind>{RewardFlightKind::ItemConsumed});
    const auto flight = flights->runningFlights().front();
    EXPECT_EQ(flight->currency, type);
    EXPECT_EQ(flight->from, "cell 5,2");
    EXPECT_EQ(flight->particles, std::min(amount, 10));
}

}  // namespace

namespace {

// Energy bought in the out-of-energy popup flies from below the screen's middle to the energy
// counter; the controller leaves the popup's event when it goes.
TEST_F(RewardParticlesTest, BoughtEnergyFliesFromTheScreenToTheEnergyCounter) {
    auto* popup = engine::GameObject::Create("OutOfEnergyPopup");
    popup->SetActive(false);
    auto* energyPopup = popup->AddComponent<tolvanne::OutOfEnergyController>();
    e.BeginLifecycleBatch();
    auto* go = engine::GameObject::Create("EnergyFlights");
    auto* second = go->AddComponent<tolvanne::RewardParticlesController>();
    second->imagePool = pool;
    second->scaledCanvas = particleCanvas;
    second->outOfEnergyController = energyPopup;
    second->currencyTargets = {{CurrencyType::Energy, energy, nullptr}};
    SetTuning(second->tuning);
    second->ApplyTuning();
    e.EndLifecycleBatch();
    Step();
    energyPopup->onEnergyAdded.Invoke();
    ASSERT_EQ(second->runningFlights().size(), 1u);
    const auto flight = second->runningFlights().front();
    EXPECT_EQ(flight->kind, RewardFlightKind::EnergyAdded);
    EXPECT_EQ(flight->particles, 10);
    EXPECT_EQ(flight->to, "EnergyCounter");
    EXPECT_FLOAT_EQ(flight->fromPosition.x, 540);
    EXPECT_FLOAT_EQ(flight->fromPosition.y, 960 - 300);
    EXPECT_EQ(second->pulsingCounter(), energy);
    engine::Object::Destroy(go);
    Step();
    EXPECT_TRUE(energyPopup->onEnergyAdded.empty());
}

}  // namespace

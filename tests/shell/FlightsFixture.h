/*
 * Wires a RewardParticlesController to a scene whose targets, sprites, pool and timings are known,
 * so that tests can follow flights frame by frame. The constructor builds the targets first, then
 * the object that carries the controller and its helpers, and applies the tuning before the
 * lifecycle batch ends. From then on a test starts flights through the controller, moves the clock
 * with Step or a waiting helper, and compares positions with the targets. The piggy bank's answers
 * and the fever score are plain values behind calls, so a test can change them between frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardViewFixture.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "board/view/BoardViewControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/utilities/pools/UIImagePool.h"
#include "shell/effects/RewardParticlesController.h"
#include "shop/PiggyBankProxy.h"

namespace flightstest {

// A piggy bank that answers as the test says and remembers which questions it was asked.
class AnsweringPiggyBank : public tolvanne::PiggyBankProxy {
public:
    // The defaults describe a bank that is in use and still has room: switched on, level reached,
    // not full, no cooldown.
    bool full = false, cooldown = false, reached = true, on = true;
    // Mutable because the questions are const methods that still have to be recorded.
    mutable std::vector<std::string> asked;
    bool IsFullOfCoins() const override { return Ask("full", full); }
    bool IsCooldown() const override { return Ask("cooldown", cooldown); }
    bool IsActiveReachedLevel() const override { return Ask("reached", reached); }
    bool IsOnInConfig() const override { return Ask("on", on); }

private:
    // Notes the question before answering, so `asked` keeps the order of the questions and lists a
    // repeated one again.
    bool Ask(const char* what, bool answer) const {
        asked.emplace_back(what);
        return answer;
    }
};

// The board screen (see BoardViewFixture) with the flights' canvas over it: counters for Energy,
// Coins, Gems and Piggy along the top, the experience counter, the collection's gem counter and the
// meta screen's play and home buttons. Frames are 1/64 s, so tuning times in 64ths are exact.
class FlightsFixture : public boardtest::BoardViewFixture {
protected:
    static constexpr double kDt = 1.0 / 64;
    static constexpr int kInitialPool = 4;

    // MakeView comes first because the canvas and the controller below are attached to the board
    // screen's objects.
    FlightsFixture() {
        MakeView();
        e.BeginLifecycleBatch();
        particleCanvas = Rect("ParticleCanvas", canvasRect, {0, 0});
        // Anchors on two opposite corners of the parent stretch the canvas with it, so the zero
        // size adds no margin.
        particleCanvas->setAnchorMin({0, 0});
        particleCanvas->setAnchorMax({1, 1});
        auto* particlesParent = Rect("Particles", particleCanvas, {1080, 1920});
        feverParent = Rect("FeverParticles", particleCanvas, {1080, 1920});
        // No two targets share a position, so the place where a flight lands tells which target it
        // took.
        energy = Counter("EnergyCounter", {200, 1800});
        coins = Counter("CoinsCounter", {540, 1800});
        gems = Counter("GemsCounter", {880, 1800});
        piggy = Counter("PiggyCounter", {540, 1700});
        experience = Counter("LevelBadge", {80, 1800});
        collectionGems = Counter("CollectionGems", {900, 300});
        play = Counter("PlayButton", {540, 150});
        home = Counter("HomeButton", {200, 150});

        auto* go = engine::GameObject::Create("RewardParticlesController");
        pool = go->AddComponent<tolvanne::UIImagePool>();
        pool->itemTemplate =
            engine::Template{"Particle", [](engine::GameObject& g) {
                                 g.AddComponent<engine::RectTransform>()->setSizeDelta({60, 60});
                                 g.AddComponent<engine::Image>()->setRaycastTarget(false);
                             }};
        pool->poolParent = particlesParent;
        pool->setInitialPoolSize(kInitialPool);
        // The same component is kept as `piggyBank` and given to the controller as its proxy, so
        // the controller's questions end up in `asked`.
        piggyBank = go->AddComponent<AnsweringPiggyBank>();
        flights = go->AddComponent<tolvanne::RewardParticlesController>();
        flights->scaledCanvas = particleCanvas;
        flights->gameplayController = board;
        flights->boardViewControllerProxy = go->AddComponent<tolvanne::BoardViewControllerProxy>();
        flights->piggyBankProxy = piggyBank;
        flights->animationProxy = animations;
        flights->imagePool = pool;
        // Fever particles get a parent of their own, apart from the one the pool uses for its
        // images.
        flights->commonParticleParent = feverParent;
        flights->experienceTarget = experience;
        flights->experienceImage = engine::Sprites::Get("icon_xp");
        flights->diamondTargetCollection = collectionGems;
        flights->metaPlayButton = play;
        flights->metaHomeButton = home;
        flights->feverTarget = engine::Sprites::Get("icon_fever");
        // The score is read at each call, so a value set by a test after construction is seen.
        // Nothing is captured, as feverScore is static.
        flights->feverScoreSource = [] { return feverScore; };
        // Half a second is 32 frames of kDt, the same length as the flight times in SetTuning.
        flights->feverParticleFlyAnimation = FeverAnimation(0.5f, 0);
        flights->currencyTargets = {
            {tolvanne::CurrencyType::Energy, energy, engine::Sprites::Get("icon_energy")},
            {tolvanne::CurrencyType::Coins, coins, engine::Sprites::Get("icon_coin")},
            {tolvanne::CurrencyType::Gems, gems, engine::Sprites::Get("icon_gem")},
            {tolvanne::CurrencyType::Piggy, piggy, engine::Sprites::Get("icon_piggy")}};
        // The values must be in place before ApplyTuning is called, and both steps come before the
        // batch ends.
        SetTuning(flights->tuning);
        flights->ApplyTuning();
        e.EndLifecycleBatch();
        // A static outlives the fixture, so it is zeroed here and again in the destructor to keep
        // one test's score out of the next.
        feverScore = 0;
    }
    ~FlightsFixture() override { feverScore = 0; }

    // Round figures in 64ths of a second.
    static void SetTuning(tolvanne::RewardParticlesTuning& t) {
        // More than kInitialPool (10 against 4), so flying this many images at once takes more
        // than the pool starts with.
        t.coinsAmountMax = 10;
        // Times are written as a number of frames: 4 * kDt is 0.0625 s, and the 32 * kDt used
        // below is 0.5 s.
        t.coinDelayTask = 4 * kDt;
        t.animationSpawnPhaseTimeInSeconds = 8 * kDt;
        t.animationFromTaskCoinScaleTime = 8 * kDt;
        t.animationCurveTimeInSecSell = 32 * kDt;
        t.animationCurveTimeInSecSellUndo = 32 * kDt;
        t.animationCurveTimeInSecTask = 32 * kDt;
        t.animationExpTimeInSec = 32 * kDt;
        t.expRotationTime = 16 * kDt;
        t.animationCurvePowerPx = 100;
        t.animationCurvePowerUndoSellPx = 100;
        t.functionCurveVar2 = 2;
        t.functionCurveVar = 4;
        t.scaleValue = 1.5f;
        t.startDelayPulseCurrency = 16 * kDt;
        t.delayPulseOnSellUndo = 16 * kDt;
        t.startDelayPulseTask = 16 * kDt;
        // Twice the other pulse delays (32 frames against 16), so a test can tell from the frame
        // count which delay was used.
        t.delayPulseTask = 32 * kDt;
        t.feverCurvePower = 200;
    }

    // Two units as the flights expect: the curved move and a scale.
    tolvanne::AnimationData FeverAnimation(float duration, float startDelay) const {
        // The move gets just a target and a duration; its end points are left unset here. Both
        // units share one stage and one duration, so with 0.5 s the scale goes from 1 to 0.5 over
        // the same 32 frames as the move.
        tolvanne::AnimationUnit move;
        move.animationTarget = tolvanne::AnimationTarget::PositionCurve;
        move.duration = duration;
        tolvanne::AnimationUnit shrink;
        shrink.animationTarget = tolvanne::AnimationTarget::LocalScale;
        shrink.duration = duration;
        shrink.fromVector3 = engine::Vector3::one();
        shrink.toVector3 = {0.5f, 0.5f, 0.5f};
        tolvanne::AnimationStage stage;
        stage.units = {move, shrink};
        tolvanne::AnimationData data;
        data.startDelay = startDelay;
        data.stages = {stage};
        return data;
    }

    // Both anchors sit on the canvas's bottom left corner, so `at` is measured from there: {200,
    // 1800} is 200 to the right and 1800 up.
    engine::RectTransform* Counter(const std::string& name, engine::Vector2 at) {
        auto* rect = Rect(name, particleCanvas, {80, 80});
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({0, 0});
        rect->setAnchoredPosition(at);
        return rect;
    }

    void Step(int frames = 1) { e.RunFrames(frames, kDt); }

    // Frames until no flight runs (at most limit).
    int FramesUntilLanded(int limit = 2000) {
        // The list is checked before each step, so the result is 0 when nothing flies yet: start
        // the flight first. A result equal to the limit (2000 frames are 31.25 s) can mean that a
        // flight is still running.
        int n = 0;
        while (!flights->runningFlights().empty() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }

    // Frames until the pulse slot is empty (at most limit).
    int FramesUntilPulseEnds(int limit = 2000) {
        // Counts like FramesUntilLanded. An empty slot gives 0 at once, so a pulse that is still
        // waiting for its delay is not waited for.
        int n = 0;
        while (flights->pulsingCounter() && n < limit) {
            Step();
            ++n;
        }
        return n;
    }

    std::vector<tolvanne::RewardFlightKind> Kinds() const {
        std::vector<tolvanne::RewardFlightKind> out;
        for (const auto& f : flights->runningFlights()) out.push_back(f->kind);
        return out;
    }

    engine::Vector3 CellPosition(int x, int y) const {
        // The slot is used without a check, so x and y must name a cell that has one.
        return tolvanne::BoardViewController::GetSlot(x, y)->transform()->position();
    }

    // Depth is left out: {0, 0, 5} and {3, 4, 0} are 5 apart.
    static float Distance(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

    static inline int feverScore = 0;
    // These pointers are set in the constructor and do not own what they point at.
    engine::RectTransform* particleCanvas = nullptr;
    engine::RectTransform* feverParent = nullptr;
    engine::RectTransform *energy = nullptr, *coins = nullptr, *gems = nullptr, *piggy = nullptr;
    engine::RectTransform *experience = nullptr, *collectionGems = nullptr, *play = nullptr, *home = nullptr;
    tolvanne::UIImagePool* pool = nullptr;
    AnsweringPiggyBank* piggyBank = nullptr;
    tolvanne::RewardParticlesController* flights = nullptr;
};

}  // namespace flightstest

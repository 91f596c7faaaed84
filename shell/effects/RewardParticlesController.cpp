/*
 * Flies reward icons from where a reward was earned to the counter that shows it, and pulses that
 * counter. Apart from the fever tokens, a request fills a Launch; Start records it as a
 * RewardFlight and runs Launcher, which takes images from the pool one at a time and starts a
 * Particle routine for each. Fever tokens go through FeverTokens and the animation proxy instead.
 * A flight stays in flights_ until launching has ended and no image is in the air. All flights
 * share the single pulse in pulse_. Awake builds the target map that the currency requests look
 * up.
 */
#include "shell/effects/RewardParticlesController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/view/BoardViewControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/utilities/pools/UIImagePool.h"
#include "shell/orders/TaskViewController.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[RewardParticles] ";

// Progress one frame adds to a phase of the given length; a phase of no length ends at once.
float Step(float duration) {
    // At 0.02 s a frame, a phase of 0.4 s gets 0.05 a frame and lasts about 20 frames.
    return duration > 0 ? engine::Time::deltaTime() / duration : 1.0f;
}

void SetAlpha(engine::Image* image, float alpha) {
    engine::Color c = image->color();
    c.a = alpha;
    image->setColor(c);
}

std::string CellName(const GridSlotData& slot) {
    return "cell " + std::to_string(slot.x) + "," + std::to_string(slot.y);
}

// A counter's icon goes by its counter's name.
std::string NameOf(const engine::Component* c) {
    if (!c || !c->gameObject()) return "none";
    const engine::GameObject* go = c->gameObject();
    if (go->name() == "Icon" && go->parent()) return go->parent()->name();
    return go->name();
}

}  // namespace

std::string_view RewardFlightKindName(RewardFlightKind kind) {
    switch (kind) {
        case RewardFlightKind::ItemConsumed:
            return "ItemConsumed";
        case RewardFlightKind::ItemSold:
            return "ItemSold";
        case RewardFlightKind::ItemSoldUndo:
            return "ItemSoldUndo";
        case RewardFlightKind::EnergyAdded:
            return "EnergyAdded";
        case RewardFlightKind::GiftLadder:
            return "GiftLadder";
        case RewardFlightKind::ClaimDiamonds:
            return "ClaimDiamonds";
        case RewardFlightKind::ClaimEnergies:
            return "ClaimEnergies";
        case RewardFlightKind::Task:
            return "Task";
        case RewardFlightKind::Piggy:
            return "Piggy";
        case RewardFlightKind::Quest:
            return "Quest";
        case RewardFlightKind::ClaimDiamond:
            return "ClaimDiamond";
        case RewardFlightKind::Fever:
            return "Fever";
    }
    return "";
}

engine::AnimationCurve RewardParticlesTuning::Curve(const std::vector<RewardCurveKey>& keys) {
    // Without keys the eased value equals the progress, so images still grow and travel.
    if (keys.empty()) return engine::AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<engine::Keyframe> frames;
    frames.reserve(keys.size());
    for (const RewardCurveKey& k : keys) frames.emplace_back(k.time, k.value, k.inTangent, k.outTangent);
    return engine::AnimationCurve(std::move(frames));
}

engine::Vector3 RewardParticlesController::Place::Position() const {
    // A point is fixed when the request is made, while a counter is read at each call and so
    // follows its movement. A destroyed counter gives the origin, which is why Launcher asks Alive
    // before it uses a position.
    if (!isCounter) return point;
    return counter ? counter->position() : engine::Vector3{};
}

bool RewardParticlesController::LoadEditorState(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError(std::string(kTag) + "No flight tuning " + std::string(resourceName));
        return false;
    }
    auto read = engine::json::FromJson<RewardParticlesTuning>(*text);
    if (!read.ok()) {
        engine::Debug::LogError(std::string(kTag) + "Unreadable flight tuning " + std::string(resourceName) +
                                ": " + read.error());
        return false;
    }
    tuning = std::move(read.value);
    // The curves are built from the tuning's keys, so they must be rebuilt whenever the tuning is
    // replaced. The failed reads above return before either is touched.
    ApplyTuning();
    return true;
}

void RewardParticlesController::ApplyTuning() {
    animationSpawnScaleCurve = RewardParticlesTuning::Curve(tuning.animationSpawnScaleCurve);
    animationCurveCurveSell = RewardParticlesTuning::Curve(tuning.animationCurveCurveSell);
    animationCurveCurveSellUndo = RewardParticlesTuning::Curve(tuning.animationCurveCurveSellUndo);
}

// Can run again without doubling subscriptions: each source has its own guard, and one that was
// still unset the first time is picked up by a later call. The target map is rebuilt from the
// start each time.
void RewardParticlesController::Awake() {
    instance_ = this;
    if (imagePool) imagePool->Initialize();
    currencyTargetsMap_.clear();
    for (const CurrencyTargets& entry : currencyTargets) {
        const bool named = std::any_of(currencyTargetsMap_.begin(), currencyTargetsMap_.end(),
                                       [&](const auto& e) { return e.first == entry.currencyType; });
        if (named) {
            engine::Debug::LogWarning(std::string(kTag) + "The flight targets name " +
                                          ToString(entry.currencyType) + " twice: the first entry counts",
                                      this);
            continue;
        }
        currencyTargetsMap_.emplace_back(entry.currencyType, entry);
    }
    if (!subscribed_ && gameplayController) {
        subscriptions_.Add(gameplayController->ItemConsumedEvent(), this,
                           &RewardParticlesController::OnItemConsumed);
        subscriptions_.Add(gameplayController->ItemSoldEvent(), this, &RewardParticlesController::OnItemSold);
        subscriptions_.Add(gameplayController->ItemSoldUndoEvent(), this,
                           &RewardParticlesController::OnItemSoldUndo);
        subscribed_ = true;
    }
    if (!subscribedEnergy_ && outOfEnergyController) {
        subscriptions_.Add(outOfEnergyController->EnergyAddedEvent(), this,
                           &RewardParticlesController::OnEnergyAdded);
        subscribedEnergy_ = outOfEnergyController;
    }
    // The meta map view's onQuestCompleted joins here once the meta map exists.
    if (!subscribedRow_ && taskViewController) {
        subscriptions_.Add(taskViewController->onTaskCompleted, this,
                           &RewardParticlesController::OnTaskCompleted);
        subscribedRow_ = taskViewController;
    }
    UpdateScreenDimentions();
}

// Resetting the guards lets a later Awake subscribe again. The pulse is stopped so that its
// counter, which may outlive this component, goes back to scale one. The instance is cleared only
// if it is still this one, since another component's Awake may have taken its place.
void RewardParticlesController::OnDestroy() {
    subscriptions_.Clear();
    subscribed_ = false;
    subscribedEnergy_ = nullptr;
    subscribedRow_ = nullptr;
    StopPulse();
    if (instance_.get() == this) instance_ = nullptr;
}

void RewardParticlesController::UpdateScreenDimentions() {
    if (!scaledCanvas) return;
    const engine::Vector2 size = scaledCanvas->size();
    // A canvas of 1080 by 1920 gives x 540 and y 960 less SCREEN_OFFSET. Without a canvas the last
    // result stays.
    screenDimentions_ = {size.x * 0.5f, size.y * 0.5f - SCREEN_OFFSET, 0};
}

// The pointer leads into currencyTargetsMap_, so it must not be kept past an Awake, which refills
// that list.
const CurrencyTargets* RewardParticlesController::GetCurrencyTargetsMap(CurrencyType currencyType) const {
    for (const auto& [type, entry] : currencyTargetsMap_)
        if (type == currencyType) return &entry;
    engine::Debug::LogWarning(std::string(kTag) + "No flight target for " + ToString(currencyType), this);
    return nullptr;
}

const CurrencyTargets* RewardParticlesController::TargetOf(CurrencyType currencyType) const {
    const CurrencyTargets* entry = GetCurrencyTargetsMap(currencyType);
    // Stricter than GetCurrencyTargetsMap: a non-null result here also has a counter to fly to.
    // Use the other one when only the sprite is needed.
    if (entry && !entry->target) {
        engine::Debug::LogWarning(
            std::string(kTag) + "The flight target of " + ToString(currencyType) + " has no counter", this);
        return nullptr;
    }
    return entry;
}

bool RewardParticlesController::SlotPosition(const GridSlotData& slot, engine::Vector3& out) const {
    const engine::Transform* view =
        boardViewControllerProxy ? boardViewControllerProxy->GetSlotTransform(slot.x, slot.y) : nullptr;
    if (!view) {
        engine::Debug::LogWarning(
            std::string(kTag) + "No board cell view at " + CellName(slot) + ": no flight", this);
        return false;
    }
    out = view->position();
    return true;
}

std::int32_t RewardParticlesController::feverTokensHeld() const {
    std::int32_t held = 0;
    for (const auto& flight : flights_)
        if (flight->kind == RewardFlightKind::Fever)
            for (const auto& token : flight->inAir)
                if (token) ++held;
    return held;
}

// ---- Requests ----

void RewardParticlesController::OnItemConsumed(const GridSlotData& slot, std::int32_t /*treeID*/,
                                               std::int32_t /*nodeID*/, CurrencyType currencyType,
                                               std::int32_t amount) {
    if (currencyType == CurrencyType::None) return;  // the item granted no currency
    Place source;
    if (!SlotPosition(slot, source.point)) return;
    FreeFlightToCounter(RewardFlightKind::ItemConsumed, source, CellName(slot), currencyType, amount);
}

void RewardParticlesController::OnItemSold(const GridSlotData& slot, CurrencyType currencyType,
                                           std::int32_t amount) {
    Place source;
    if (!SlotPosition(slot, source.point)) return;
    FreeFlightToCounter(RewardFlightKind::ItemSold, source, CellName(slot), currencyType, amount);
}

void RewardParticlesController::OnItemSoldUndo(const GridSlotData& slot, CurrencyType currencyType,
                                               std::int32_t amount) {
    // The reverse of a sale: the counter is the source and the cell the target, so the Launch is
    // filled here and not by FreeFlightToCounter.
    const CurrencyTargets* counter = TargetOf(currencyType);
    Place target;
    if (!counter || !SlotPosition(slot, target.point)) return;
    Launch launch;
    launch.kind = RewardFlightKind::ItemSoldUndo;
    launch.currency = currencyType;
    // With a maximum of 10, an amount of 25 gives 10 and one of -3 gives 0. The inner max keeps
    // the upper bound from falling below the lower one if the tuning holds a negative maximum.
    launch.count = std::clamp(amount, 0, std::max(tuning.coinsAmountMax, 0));
    launch.sprite = counter->sprite;
    launch.motion = RewardParticleMotion::FreeBack;
    launch.source.isCounter = true;
    launch.source.counter = counter->target;
    launch.target = target;
    launch.pulseCounter = counter->target;  // the back flight pulses where it starts
    launch.pulseDelay = 0;
    launch.pulseHold = tuning.delayPulseOnSellUndo;
    Start(std::move(launch), NameOf(counter->target.get()), CellName(slot));
}

void RewardParticlesController::OnEnergyAdded() {
    // Measured again because the canvas may have changed size since Awake. The event carries no
    // amount, so the full burst is flown.
    UpdateScreenDimentions();
    Place source;
    source.point = screenDimentions_;
    FreeFlightToCounter(RewardFlightKind::EnergyAdded, source, "screen", CurrencyType::Energy,
                        tuning.coinsAmountMax);
}

void RewardParticlesController::giftLadderRewardClaim(engine::Vector3 startPosition,
                                                      CurrencyType currencyType) {
    Place source;
    source.point = startPosition;
    FreeFlightToCounter(RewardFlightKind::GiftLadder, source, "point", currencyType, tuning.coinsAmountMax);
}

void RewardParticlesController::ClaimDiamonds(const engine::Transform* position, std::int32_t count) {
    if (!position) return;
    Place source;
    source.point = position->position();
    FreeFlightToCounter(RewardFlightKind::ClaimDiamonds, source, NameOf(position), CurrencyType::Gems, count);
}

void RewardParticlesController::ClaimEnergies(const engine::Transform* position, std::int32_t count) {
    if (!position) return;
    Place source;
    source.point = position->position();
    FreeFlightToCounter(RewardFlightKind::ClaimEnergies, source, NameOf(position), CurrencyType::Energy,
                        count);
}

// Starts up to two flights from the same point: coins to their counter, then piggy coins if the
// bank takes any. A missing coin target skips only the first. The position is read once, so both
// leave from the same place.
void RewardParticlesController::OnTaskCompleted(const engine::Transform* position) {
    if (!position) return;
    const engine::Vector3 from = position->position();
    const std::int32_t count = std::max(tuning.coinsAmountMax, 0);
    if (const CurrencyTargets* coins = TargetOf(CurrencyType::Coins)) {
        Launch launch;
        launch.kind = RewardFlightKind::Task;
        launch.currency = CurrencyType::Coins;
        launch.count = count;
        launch.sprite = coins->sprite;
        launch.motion = RewardParticleMotion::Order;
        launch.source.point = from;
        launch.target.isCounter = true;
        launch.target.counter = coins->target;
        launch.pulseCounter = coins->target;
        launch.pulseDelay = tuning.startDelayPulseTask;
        launch.pulseHold = tuning.delayPulseTask;
        Start(std::move(launch), NameOf(position), NameOf(coins->target.get()));
    }
    PiggyBankProxy* piggyBank = piggyBankProxy.get();
    // If one of these holds, only the coins fly.
    if (!piggyBank || piggyBank->IsFullOfCoins() || piggyBank->IsCooldown() ||
        !piggyBank->IsActiveReachedLevel() || !piggyBank->IsOnInConfig())
        return;
    if (const CurrencyTargets* piggy = TargetOf(CurrencyType::Piggy)) {
        Launch launch;
        launch.kind = RewardFlightKind::Piggy;
        launch.currency = CurrencyType::Piggy;
        launch.count = count;
        launch.sprite = piggy->sprite;
        launch.motion = RewardParticleMotion::Order;
        launch.source.point = from;
        launch.target.isCounter = true;
        launch.target.counter = piggy->target;
        // Makes Launcher stop the running pulse and raise onPiggyShow in place of starting a pulse
        // of its own.
        launch.piggy = true;
        Start(std::move(launch), NameOf(position), NameOf(piggy->target.get()));
    }
}

void RewardParticlesController::OnQuestCompleted(engine::Vector3 worlSpaceSrc) {
    if (!experienceTarget) {
        engine::Debug::LogWarning(std::string(kTag) + "No experience counter: no flight", this);
        return;
    }
    // No pulse counter is set, so Launcher starts no pulse for a quest; `turn` makes each image
    // spin once on its way.
    Launch launch;
    launch.kind = RewardFlightKind::Quest;
    launch.count = std::max(tuning.coinsAmountMax, 0);
    launch.sprite = experienceImage;
    launch.motion = RewardParticleMotion::Building;
    launch.turn = true;
    launch.source.point = worlSpaceSrc;
    launch.target.isCounter = true;
    launch.target.counter = experienceTarget;
    Start(std::move(launch), "point", NameOf(experienceTarget.get()));
}

void RewardParticlesController::ClaimDiamond(engine::Vector2 positionStart) {
    if (!diamondTargetCollection) {
        engine::Debug::LogWarning(std::string(kTag) + "No collection gem counter: no flight", this);
        return;
    }
    // Only the sprite comes from the map, as this gem flies to the collection's own counter. Hence
    // the looser lookup: a missing entry logs a warning, and the gem still flies, with a null
    // sprite.
    const CurrencyTargets* gems = GetCurrencyTargetsMap(CurrencyType::Gems);
    Launch launch;
    launch.kind = RewardFlightKind::ClaimDiamond;
    launch.currency = CurrencyType::Gems;
    launch.count = 1;
    launch.sprite = gems ? gems->sprite : nullptr;
    launch.motion = RewardParticleMotion::Building;
    launch.source.point = {positionStart.x, positionStart.y, 0};
    launch.target.isCounter = true;
    launch.target.counter = diamondTargetCollection;
    launch.pulseCounter = diamondTargetCollection;
    launch.pulseDelay = tuning.startDelayPulseTask;
    launch.pulseHold = tuning.delayPulseTask;
    Start(std::move(launch), "point", NameOf(diamondTargetCollection.get()));
}

void RewardParticlesController::ClaimDiamond(const engine::Transform* position) {
    if (!position) return;
    const engine::Vector3 p = position->position();
    ClaimDiamond(engine::Vector2{p.x, p.y});
}

void RewardParticlesController::OnFeverAmountChange() {
    const std::int32_t score = feverScoreSource ? feverScoreSource() : 0;
    if (score <= 0 || !isActiveAndEnabled()) return;
    if (!metaPlayButton || !metaHomeButton || !commonParticleParent) {
        engine::Debug::LogWarning(
            std::string(kTag) + "No play or home button for the fever tokens: no flight", this);
        return;
    }
    auto flight = std::make_shared<RewardFlight>();
    flight->kind = RewardFlightKind::Fever;
    // One token per point up to the maximum: with a maximum of 10, a score of 3 flies 3 tokens and
    // a score of 40 flies 10.
    flight->particles = std::min(score, std::max(tuning.coinsAmountMax, 0));
    flight->from = NameOf(metaPlayButton.get());
    flight->to = NameOf(metaHomeButton.get());
    flight->fromPosition = metaPlayButton->position();
    flight->toPosition = metaHomeButton->position();
    flight->inAir.reserve(static_cast<std::size_t>(flight->particles));
    flights_.push_back(flight);
    StartRoutine(FeverTokens(flight, flight->particles));
}

// ---- Launching ----

void RewardParticlesController::FreeFlightToCounter(RewardFlightKind kind, Place source, std::string from,
                                                    CurrencyType currencyType, std::int32_t count) {
    const CurrencyTargets* counter = TargetOf(currencyType);
    if (!counter) return;
    Launch launch;
    launch.kind = kind;
    launch.currency = currencyType;
    launch.count = std::clamp(count, 0, std::max(tuning.coinsAmountMax, 0));
    launch.sprite = counter->sprite;
    launch.motion = RewardParticleMotion::FreeForward;
    launch.source = std::move(source);
    launch.target.isCounter = true;
    launch.target.counter = counter->target;
    launch.pulseCounter = counter->target;
    launch.pulseDelay = tuning.startDelayPulseCurrency;
    // The counter stays swollen longer for a bigger burst: 7 particles hold it for 0.7 s.
    launch.pulseHold = static_cast<float>(launch.count) * 0.1f;
    Start(std::move(launch), std::move(from), NameOf(counter->target.get()));
}

void RewardParticlesController::Start(Launch launch, std::string from, std::string to) {
    if (!isActiveAndEnabled()) return;
    auto flight = std::make_shared<RewardFlight>();
    flight->kind = launch.kind;
    flight->currency = launch.currency;
    flight->particles = launch.count;
    flight->from = std::move(from);
    flight->to = std::move(to);
    // The record is filled before the last line moves `launch` into the routine; reading it after
    // that would find its contents gone.
    flight->fromPosition = launch.source.Position();
    flight->toPosition = launch.target.Position();
    // The callers keep the count at 0 or more; a negative one would turn into a huge size in this
    // cast.
    flight->inAir.reserve(static_cast<std::size_t>(launch.count));
    flights_.push_back(flight);
    StartRoutine(Launcher(flight, std::move(launch)));
}

// Called by Launcher or FeverTokens when launching ends and by each particle when it lands;
// whichever comes last removes the flight. The launching flag matters when the first of five
// images lands before the second has left: inAir is empty then, yet the flight must stay. A flight
// already removed is simply not found.
void RewardParticlesController::Forget(const std::shared_ptr<RewardFlight>& flight) {
    if (flight->launching || !flight->inAir.empty()) return;
    auto it = std::find(flights_.begin(), flights_.end(), flight);
    if (it != flights_.end()) flights_.erase(it);
}

engine::Image* RewardParticlesController::TakeImage() {
    if (!imagePool) return nullptr;
    engine::Image* image = imagePool->GetItemFromPool();
    if (image) imagePool->EnablePoolItem(image);
    return image;
}

void RewardParticlesController::ReturnImage(engine::Image* image) {
    if (!image) return;
    // With the pool gone the image has no owner to go back to, so its object is destroyed and does
    // not stay on screen.
    if (imagePool)
        imagePool->PutItemBackToPool(image);
    else
        engine::Object::Destroy(image->gameObject());
}

void RewardParticlesController::StartPulse(engine::RectTransform* counter, float startDelay, float hold) {
    // The old pulse is ended before pulse_ takes the new counter, because StopPulse resets the
    // scale of whichever counter is stored there. The new generation number then tells a finishing
    // routine whether the record is still its own.
    StopPulse();
    if (!counter) return;
    pulse_.counter = counter;
    const std::uint64_t generation = ++pulse_.generation;
    pulse_.routine = StartRoutine(Pulse(counter, startDelay, hold, generation));
}

void RewardParticlesController::StopPulse() {
    if (pulse_.routine.running()) StopRoutine(pulse_.routine);
    // A pulse stopped part-way would leave its counter swollen until its next pulse ends.
    if (engine::RectTransform* counter = pulse_.counter.get()) counter->setLocalScale(engine::Vector3::one());
    pulse_.counter = nullptr;
    pulse_.routine = {};
}

// Starts the pulse, then sends the images out one after another. Each is taken from the pool at
// scale zero, so it cannot be seen during its delay, and passes to a Particle routine afterwards.
// The flight's count is an upper limit: an empty pool or a lost end point stops the launches
// early.
engine::Routine RewardParticlesController::Launcher(std::shared_ptr<RewardFlight> flight, Launch launch) {
    if (launch.piggy) {
        StopPulse();
        onPiggyShow.Invoke();
    } else if (launch.pulseCounter) {
        StartPulse(launch.pulseCounter.get(), launch.pulseDelay, launch.pulseHold);
    }
    const bool placeOnTake =
        launch.motion == RewardParticleMotion::Order || launch.motion == RewardParticleMotion::Building;
    for (std::int32_t i = 0; i < launch.count; ++i) {
        if (!launch.source.Alive() || !launch.target.Alive()) break;
        engine::Image* taken = TakeImage();
        if (!taken) break;
        engine::Ref<engine::Image> image = taken;
        taken->setSprite(launch.sprite);
        engine::Transform* t = taken->transform();
        t->setLocalScale(engine::Vector3::zero());
        t->SetAsFirstSibling();  // later particles fly behind earlier ones
        if (placeOnTake) t->setPosition(launch.source.Position());
        // A delay of 0.1 s at 0.04 s a frame waits three frames. A delay of 0 or less waits none,
        // so the images leave together.
        for (float d = tuning.coinDelayTask; d > 0; co_await engine::Wait::NextFrame())
            d -= engine::Time::deltaTime();
        // The wait may have outlived the image or either end. The image goes back, and the check
        // at the top of the loop ends the launches if an end is gone; if only the image was lost,
        // the next one is still tried.
        if (!image || !launch.source.Alive() || !launch.target.Alive()) {
            ReturnImage(image.get());
            continue;
        }
        flight->inAir.push_back(image);
        // Read after the delay, so an image heads for where the counter is now. From here on the
        // two points stay fixed for that image.
        const engine::Vector3 source = launch.source.Position();
        const engine::Vector3 target = launch.target.Position();
        flight->toPosition = target;
        flight->launched++;
        StartRoutine(Particle(flight, image, launch.motion, launch.turn, source, target));
    }
    // Must come before Forget, which keeps a flight that is still launching; if the images have
    // all landed by now, no later call would remove it.
    flight->launching = false;
    Forget(flight);
}

// Moves x evenly and bends y in two halves. Forward, y first dips h below the start, then climbs
// to the target. With functionCurveVar2 at 2, functionCurveVar at 4, h 50 and y going from 100 to
// 500, it is 50 at progress 0.5, 162.5 at 0.75 and 500 at 1. Smaller factors leave a jump at the
// middle or an end short of the target. Backward, y goes to h below the target first and rises
// into it.
engine::Vector3 RewardParticlesController::PathPoint(engine::Vector3 s, engine::Vector3 t, float progress,
                                                     bool back) const {
    const float h = back ? tuning.animationCurvePowerUndoSellPx : tuning.animationCurvePowerPx;
    const float x = s.x + engine::Mathf::Clamp01(progress) * (t.x - s.x);
    const float rise = std::min(std::sqrt(std::max(progress * tuning.functionCurveVar2, 0.0f)), 1.0f);
    const float settle =
        engine::Mathf::Clamp01((progress - 0.5f) * (progress - 0.5f) * tuning.functionCurveVar);
    float y = 0;
    if (!back)
        y = progress <= 0.5f ? s.y - h * rise : (s.y - h) + (t.y - s.y + h) * settle;
    else
        y = progress <= 0.5f ? s.y + (t.y - h - s.y) * rise : (t.y - h) + h * settle;
    return {x, y, 0};
}

engine::Routine RewardParticlesController::Particle(std::shared_ptr<RewardFlight> flight,
                                                    engine::Ref<engine::Image> image,
                                                    RewardParticleMotion motion, bool turn,
                                                    engine::Vector3 source, engine::Vector3 target) {
    engine::Transform* t = image->transform();
    // Kept because the image is pooled: alpha, and for Building the rotation, are put back before
    // it is returned, so its next use does not inherit them.
    const float startAlpha = image->color().a;
    const engine::Quaternion startRotation = t->localRotation();
    const engine::Vector3 full = tuning.TARGET_SCALE;
    bool back = false;
    float pathTime = tuning.animationCurveTimeInSecSell;
    const engine::AnimationCurve* easing = &animationCurveCurveSell;
    engine::Vector3 start = source;

    t->setPosition(source);
    if (motion == RewardParticleMotion::FreeForward) {
        for (float p = 0; p < 1 && image; co_await engine::Wait::NextFrame()) {
            p += Step(tuning.animationSpawnPhaseTimeInSeconds);
            SetAlpha(image.get(), engine::Mathf::Clamp01(p) * startAlpha);
            image->transform()->setLocalScale(full *
                                              engine::Mathf::Clamp01(animationSpawnScaleCurve.Evaluate(p)));
        }
        // The image may have been moved while it grew; starting the path from its present place
        // avoids a jump.
        if (image) start = image->transform()->position();
    } else if (motion == RewardParticleMotion::FreeBack) {
        t->setLocalScale(full);
        back = true;
        pathTime = tuning.animationCurveTimeInSecSellUndo;
        easing = &animationCurveCurveSellUndo;
    } else {
        const float spawnTime = tuning.animationFromTaskCoinScaleTime;
        pathTime = motion == RewardParticleMotion::Order ? tuning.animationCurveTimeInSecTask
                                                         : tuning.animationExpTimeInSec;
        // Here alpha is set before the step and scale after it, so the first frame is fully
        // transparent but already has some size.
        for (float p = 0; p < 1 && image; co_await engine::Wait::NextFrame()) {
            SetAlpha(image.get(), engine::Mathf::Clamp01(p) * startAlpha);
            p += Step(spawnTime);
            image->transform()->setLocalScale(full *
                                              engine::Mathf::Clamp01(animationSpawnScaleCurve.Evaluate(p)));
        }
    }

    float turnProgress = 0;
    const bool turning = turn && motion == RewardParticleMotion::Building;
    for (float progress = 0; progress < 1 && image; co_await engine::Wait::NextFrame()) {
        engine::Transform* moved = image->transform();
        // The spin has its own clock, expRotationTime, and stops after one turn even if the path
        // goes on.
        if (turning && turnProgress < 1) {
            moved->setRotation(engine::Quaternion::Euler(0, 0, 360 * engine::Mathf::Clamp01(turnProgress)));
            turnProgress += Step(tuning.expRotationTime);
        }
        const engine::Vector3 point = PathPoint(start, target, progress, back);
        const float e = engine::Mathf::Clamp01(easing->Evaluate(progress));
        // The easing scales the distance from the start, not the time. With x from 0 to 200,
        // progress 0.5 and an eased value of 0.4, the path point is 100 and the image is drawn at
        // 40. The curve therefore has to end at 1 for the image to arrive.
        moved->setPosition({start.x + (point.x - start.x) * e, start.y + (point.y - start.y) * e, 0});
        progress += Step(pathTime);
    }

    if (image) {
        SetAlpha(image.get(), startAlpha);
        if (motion == RewardParticleMotion::Building) image->transform()->setLocalRotation(startRotation);
        ReturnImage(image.get());
    }
    // Taken out of inAir before Forget, which would otherwise still see this image flying. An
    // image destroyed on the way also counts as landed.
    auto it = std::find(flight->inAir.begin(), flight->inAir.end(), image);
    if (it != flight->inAir.end()) flight->inAir.erase(it);
    flight->landed++;
    Forget(flight);
    // Raised for each particle that ends, not once for the flight, so a quest with 10 images
    // raises it 10 times.
    if (motion == RewardParticleMotion::Building) onFromBuildingAnimationFinished.Invoke();
}

// Waits, swells the counter, holds it and shrinks it back, giving up quietly if the counter is
// destroyed. StartPulse passes a living counter, so the block below uses it unchecked; after the
// first wait each loop checks it again.
engine::Routine RewardParticlesController::Pulse(engine::Ref<engine::RectTransform> counter, float startDelay,
                                                 float hold, std::uint64_t generation) {
    {
        // Centre the pivot without moving the counter, so it swells about its middle.
        engine::RectTransform* rt = counter.get();
        const engine::Vector2 size = rt->size();
        const engine::Vector3 scale = rt->localScale();
        const engine::Vector2 pivot = rt->pivot();
        // The way from the centre to the old pivot, turned into the parent's axes. With a size of
        // 100 by 40, scale 1, no rotation and a pivot of (0, 0.5), it is (-50, 0), so subtracting
        // it moves the new pivot 50 to the right, onto the same centre.
        const engine::Vector3 offset =
            rt->localRotation() *
            engine::Vector3{(pivot.x - 0.5f) * size.x * scale.x, (pivot.y - 0.5f) * size.y * scale.y, 0};
        const engine::Vector3 local = rt->localPosition();
        rt->setPivot({0.5f, 0.5f});
        rt->setLocalPosition(local - offset);
    }
    const float swellTime = tuning.animationFromTaskCoinScaleTime;
    const engine::Vector3 top{tuning.scaleValue, tuning.scaleValue, tuning.scaleValue};
    const engine::Vector3 one = engine::Vector3::one();
    // Unlike the delay in Launcher, a delay of 0 still takes one frame here.
    for (float p = 0; p < 1 && counter; co_await engine::Wait::NextFrame()) p += Step(startDelay);
    for (float p = 0; p < 1 && counter; co_await engine::Wait::NextFrame()) {
        counter->setLocalScale(one +
                               (top - one) * engine::Mathf::Clamp01(animationCurveCurveSell.Evaluate(p)));
        p += Step(swellTime);
    }
    for (float p = 0; p < 1 && counter; co_await engine::Wait::NextFrame()) p += Step(hold);
    // Shrinks from the scale actually reached, so a curve that does not end at 1 causes no jump.
    const engine::Vector3 swollen = counter ? counter->localScale() : one;
    for (float p = 0; p < 1 && counter; co_await engine::Wait::NextFrame()) {
        counter->setLocalScale(swollen + (one - swollen) * engine::Mathf::Clamp01(p));
        p += Step(swellTime);
    }
    // The loop ends without drawing its last step, so the exact scale is set here.
    if (counter) counter->setLocalScale(one);
    // After a newer StartPulse the record belongs to that pulse; clearing it would leave StopPulse
    // unable to find the running one.
    if (pulse_.generation == generation) {
        pulse_.counter = nullptr;
        pulse_.routine = {};
    }
}

// Sends the tokens from the play button to the home button and returns them together at the end.
// They are moved under commonParticleParent to fly, so the pool's parent is noted first and given
// back to them before they are returned.
engine::Routine RewardParticlesController::FeverTokens(std::shared_ptr<RewardFlight> flight,
                                                       std::int32_t count) {
    engine::Transform* poolParent = imagePool ? imagePool->GetPoolParent() : nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!metaPlayButton || !metaHomeButton || !commonParticleParent) break;
        engine::Image* taken = TakeImage();
        if (!taken) break;
        engine::Ref<engine::Image> token = taken;
        // Listed before the delay, unlike in Launcher, so a token skipped below is still returned
        // by the final loop.
        flight->inAir.push_back(token);
        engine::Transform* t = taken->transform();
        t->SetParent(commonParticleParent.get(), false);
        t->setLocalScale(engine::Vector3::one());
        t->setPosition(metaPlayButton->position());
        taken->setSprite(feverTarget);
        t->SetAsFirstSibling();
        for (float d = tuning.coinDelayTask; d > 0; co_await engine::Wait::NextFrame())
            d -= engine::Time::deltaTime();
        if (!token || !metaPlayButton || !metaHomeButton) continue;
        // Each token plays its own copy, so a later token cannot re-point an earlier one's units.
        AnimationData play = feverParticleFlyAnimation;
        if (play.stages.empty() || play.stages.front().units.size() < 2) {
            engine::Debug::LogError(
                std::string(kTag) + "The fever token animation needs two units in its first stage", this);
        } else if (animationProxy) {
            const engine::Vector3 from = metaPlayButton->position();
            const engine::Vector3 to = metaHomeButton->position();
            auto& units = play.stages.front().units;
            units[0].fromVector3 = from;
            units[0].toVector3 = to;
            // The control point lies halfway in x and feverCurvePower above the start in y: from
            // (0, 100) to (400, 500) with a power of 150, it is (200, 250).
            units[0].curveControlVector3 = {from.x + (to.x - from.x) * 0.5f, from.y + tuning.feverCurvePower,
                                            0};
            units[0].transformTarget = token->transform();
            units[1].transformTarget = token->transform();
            animationProxy->Play(play);
        }
        flight->launched++;
    }
    // The proxy's animations are not awaited, so this second is what the last token has for its
    // flight; a longer animation would lose its image to the pool midway.
    for (float w = 1; w > 0; co_await engine::Wait::NextFrame()) w -= engine::Time::deltaTime();
    // This flight's own tokens go back; a later fever flight holds its own.
    for (const engine::Ref<engine::Image>& token : flight->inAir) {
        if (!token) continue;
        if (poolParent) token->transform()->SetParent(poolParent, false);
        ReturnImage(token.get());
        flight->landed++;
    }
    // Both the empty list and the cleared flag are needed for Forget to drop the flight.
    flight->inAir.clear();
    flight->launching = false;
    Forget(flight);
}

}  // namespace tolvanne

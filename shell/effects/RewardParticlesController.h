#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/economy/IOutOfEnergyPopup.h"
#include "board/model/CurrencyType.h"
#include "board/model/GridSlotData.h"
#include "board/model/IBoardModel.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/utilities/InterfaceRef.h"
#include "shell/effects/CurrencyTargets.h"
#include "shell/effects/RewardParticlesTuning.h"

namespace tolvanne {

class AnimationProxy;
class BoardViewControllerProxy;
class PiggyBankProxy;
class TaskViewController;
class UIImagePool;

// What started a flight.
enum class RewardFlightKind {
    ItemConsumed,
    ItemSold,
    ItemSoldUndo,
    EnergyAdded,
    GiftLadder,
    ClaimDiamonds,
    ClaimEnergies,
    Task,
    Piggy,
    Quest,
    ClaimDiamond,
    Fever,
};
std::string_view RewardFlightKindName(RewardFlightKind kind);

// How one particle moves: from a free position toward a counter, from a counter back to a board
// cell, out of an order card, or out of a building (the experience and gem-claim flights).
enum class RewardParticleMotion { FreeForward, FreeBack, Order, Building };

// One running flight, as the dump reads it. Fever flights keep their own tokens here.
struct RewardFlight {
    RewardFlightKind kind = RewardFlightKind::ItemSold;
    CurrencyType currency = CurrencyType::None;
    std::int32_t particles = 0;  // planned
    std::int32_t launched = 0;
    std::int32_t landed = 0;
    bool launching = true;
    std::string from;  // the counter's object name, or "cell X,Y", or "point"
    std::string to;
    engine::Vector3 fromPosition;
    engine::Vector3 toPosition;                     // as read at the last launch
    std::vector<engine::Ref<engine::Image>> inAir;  // particles or fever tokens in the air
};

// Draws the small images of currencies, experience and fever tokens that fly between where
// something was earned or spent and the counter that shows the balance, and swells the counter
// as they arrive. Decoration only: the senders have already changed the balances. All positions
// are world positions of the particle canvas, which are screen pixels.
class RewardParticlesController : public engine::Component {
public:
    static constexpr float SCREEN_OFFSET = 300;
    static RewardParticlesController* Instance() { return instance_.get(); }

    // Editor references.
    engine::Ref<engine::RectTransform> scaledCanvas;  // the scaled UI canvas's rectangle
    InterfaceRef<IBoardModel> gameplayController;
    engine::Ref<BoardViewControllerProxy> boardViewControllerProxy;
    engine::Ref<TaskViewController> taskViewController;
    InterfaceRef<IOutOfEnergyPopup> outOfEnergyController;
    engine::Ref<PiggyBankProxy> piggyBankProxy;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<UIImagePool> imagePool;
    engine::Ref<engine::Transform> commonParticleParent;  // fever tokens while they fly
    engine::Ref<engine::RectTransform> experienceTarget;
    engine::SpritePtr experienceImage;
    engine::Ref<engine::RectTransform> diamondTargetCollection;
    engine::Ref<engine::RectTransform> metaPlayButton;
    engine::Ref<engine::RectTransform> metaHomeButton;
    engine::SpritePtr feverTarget;
    AnimationData feverParticleFlyAnimation;  // its first stage has at least two units
    std::vector<CurrencyTargets> currencyTargets;
    // The merge-fever points not yet added to the fever total (the scene points it at merge
    // fever's session score, which the screen shell does not see); none reads 0.
    std::int32_t (*feverScoreSource)() = nullptr;

    // Editor tuning; the curves are built from it by ApplyTuning (LoadEditorState calls it).
    RewardParticlesTuning tuning;
    engine::AnimationCurve animationSpawnScaleCurve;
    engine::AnimationCurve animationCurveCurveSell;
    engine::AnimationCurve animationCurveCurveSellUndo;
    // The tuning from a content file; false with an error line when missing or unreadable (the
    // tuning stays).
    bool LoadEditorState(std::string_view resourceName);
    void ApplyTuning();

    // Listeners added and removed by the senders.
    engine::Event<> onFromBuildingAnimationFinished;  // once per landing particle of a building flight
    engine::Event<> onPiggyShow;                      // once per piggy-bank flight

    // ---- Requests: each starts one flight ----
    void OnItemConsumed(const GridSlotData& slot, std::int32_t treeID, std::int32_t nodeID,
                        CurrencyType currencyType, std::int32_t amount);
    void OnItemSold(const GridSlotData& slot, CurrencyType currencyType, std::int32_t amount);
    void OnItemSoldUndo(const GridSlotData& slot, CurrencyType currencyType, std::int32_t amount);
    void OnEnergyAdded();
    void giftLadderRewardClaim(engine::Vector3 startPosition, CurrencyType currencyType);
    void ClaimDiamonds(const engine::Transform* position, std::int32_t count);
    void ClaimEnergies(const engine::Transform* position, std::int32_t count);
    // The collected card's coin icon: coins to the coin counter and, when the piggy bank takes
    // coins, piggy coins to its counter.
    void OnTaskCompleted(const engine::Transform* position);
    // A building's screen point: experience to the experience counter, each particle turning once.
    void OnQuestCompleted(engine::Vector3 worlSpaceSrc);
    void ClaimDiamond(engine::Vector2 positionStart);
    void ClaimDiamond(const engine::Transform* position);
    void OnFeverAmountChange();

    // The entry of a currency; none (with a warning) for a currency without one.
    const CurrencyTargets* GetCurrencyTargetsMap(CurrencyType currencyType) const;

    // ---- State, for dumps and tests ----
    const std::vector<std::shared_ptr<RewardFlight>>& runningFlights() const { return flights_; }
    engine::RectTransform* pulsingCounter() const { return pulse_.counter.get(); }
    std::int32_t feverTokensHeld() const;
    engine::Vector3 screenDimentions() const { return screenDimentions_; }

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "RewardParticlesController"; }

private:
    // Where a flight starts or ends: a counter, read at each launch, or a fixed point.
    struct Place {
        engine::Ref<engine::RectTransform> counter;
        bool isCounter = false;
        engine::Vector3 point;
        bool Alive() const { return !isCounter || counter; }
        engine::Vector3 Position() const;
    };
    struct Launch {
        RewardFlightKind kind = RewardFlightKind::ItemSold;
        CurrencyType currency = CurrencyType::None;
        std::int32_t count = 0;
        engine::SpritePtr sprite;
        RewardParticleMotion motion = RewardParticleMotion::FreeForward;
        bool turn = false;
        Place source;
        Place target;
        engine::Ref<engine::RectTransform> pulseCounter;  // none: no pulse
        float pulseDelay = 0;
        float pulseHold = 0;
        bool piggy = false;  // stops the running pulse and announces itself
    };
    struct PulseSlot {
        engine::Ref<engine::RectTransform> counter;
        engine::RoutineHandle routine;
        std::uint64_t generation = 0;
    };

    const CurrencyTargets* TargetOf(CurrencyType currencyType) const;
    bool SlotPosition(const GridSlotData& slot, engine::Vector3& out) const;
    void FreeFlightToCounter(RewardFlightKind kind, Place source, std::string from, CurrencyType currencyType,
                             std::int32_t count);
    void Start(Launch launch, std::string from, std::string to);
    void StartPulse(engine::RectTransform* counter, float startDelay, float hold);
    void StopPulse();
    void UpdateScreenDimentions();
    void Forget(const std::shared_ptr<RewardFlight>& flight);
    engine::Image* TakeImage();
    void ReturnImage(engine::Image* image);

    engine::Routine Launcher(std::shared_ptr<RewardFlight> flight, Launch launch);
    engine::Routine Particle(std::shared_ptr<RewardFlight> flight, engine::Ref<engine::Image> image,
                             RewardParticleMotion motion, bool turn, engine::Vector3 source,
                             engine::Vector3 target);
    engine::Routine Pulse(engine::Ref<engine::RectTransform> counter, float startDelay, float hold,
                          std::uint64_t generation);
    engine::Routine FeverTokens(std::shared_ptr<RewardFlight> flight, std::int32_t count);
    engine::Vector3 PathPoint(engine::Vector3 s, engine::Vector3 t, float progress, bool back) const;

    static inline engine::Ref<RewardParticlesController> instance_;
    std::vector<std::pair<CurrencyType, CurrencyTargets>> currencyTargetsMap_;
    PulseSlot pulse_;
    engine::Vector3 screenDimentions_;
    std::vector<std::shared_ptr<RewardFlight>> flights_;
    bool subscribed_ = false;
    InterfaceRef<IOutOfEnergyPopup> subscribedEnergy_;
    engine::Ref<TaskViewController> subscribedRow_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne

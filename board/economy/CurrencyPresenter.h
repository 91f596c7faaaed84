#pragma once
#include <cstdint>
#include <string>

#include "board/model/CurrencyType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace tolvanne {

// One currency counter on screen: it follows the wallet's changes of its type, counting towards a
// new amount for a moment before it shows it exactly. The energy counter also has an infinity look.
class CurrencyPresenter : public engine::Component {
public:
    // An increase waits this long before it counts, so a flying reward lands first.
    static constexpr float DELAY = 1.1f;
    static constexpr float ANIMATION_TIME = 0.2f;

    // Editor fields.
    CurrencyType currencyType = CurrencyType::Coins;
    engine::Ref<engine::Text> amountLabel;
    engine::Ref<engine::Image> infinityImage;
    engine::SpritePtr noneGFX;
    engine::SpritePtr infinityEnergy;
    engine::Ref<engine::ParticleSystem> spendEffectParticles;  // optional

    // The wallet's change listener.
    void UpdateCurrencyAmount(CurrencyType type, std::int64_t amount, std::int64_t previousAmount,
                              bool animateUI);
    void OnInfinity();
    void OffInfinity();

    bool infinity() const { return infinity_; }
    bool counting() const { return counterAnimation.running(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "CurrencyPresenter"; }

private:
    engine::Routine CounterRoutine(std::int64_t previous, std::int64_t target);
    void StopCounting();
    void Show(std::int64_t amount);

    engine::RoutineHandle counterAnimation;
    std::int64_t countingTarget_ = 0;  // what the running count ends on
    engine::ListenerToken changeListener_;
    bool infinity_ = false;
};

}  // namespace tolvanne

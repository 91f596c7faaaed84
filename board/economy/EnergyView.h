#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace tolvanne {

class CurrencyPresenter;
class GameplayControllerProxy;

// The energy counter's countdown: the time to the next energy point (or what is left of infinity
// energy), and the counter's infinity look.
class EnergyView : public engine::Component {
public:
    // Editor fields.
    engine::Ref<engine::Text> refilEnergyCounter;
    engine::Ref<GameplayControllerProxy> gameplayControllerProxy;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<CurrencyPresenter> currencyPresenter;

    void OnInfinity();
    void OffInfinity();
    void ShowCounter();
    void HideCounter();
    // Seconds as minutes:seconds, each at least two digits (247 reads 04:07); nothing for 0 or less.
    void SetCurrentCounter(std::int32_t timeLeft);

    // The countdown's text for that many seconds (above 0).
    static std::string CounterText(std::int32_t timeLeft);

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "EnergyView"; }

private:
    engine::ListenerToken infinityAdded_;
    engine::ListenerToken timerUpdate_;
    engine::ListenerToken fullyRestored_;
    engine::ListenerToken infinityOn_;
    engine::ListenerToken infinityOff_;
    bool joined_ = false;
};

}  // namespace tolvanne

/*
 * Keeps one label in step with the wallet. Awake shows the current balance and then listens; a
 * change of the counter's own type either writes the amount at once or starts CounterRoutine, with
 * countingTarget_ holding the number to settle on if that routine is cut short. While infinity_ is
 * set, wallet changes are ignored, so the label stays blank.
 */
#include "board/economy/CurrencyPresenter.h"

#include "board/economy/EconomyController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleSystem.h"

namespace tolvanne {

void CurrencyPresenter::Awake() {
    Show(EconomyController::GetCurrencyAmount(currencyType));
    changeListener_ = EconomyController::onCurrencyAmountChanged().Add(
        [this](CurrencyType type, std::int64_t amount, std::int64_t previous, bool animate) {
            UpdateCurrencyAmount(type, amount, previous, animate);
        });
}

// A routine ends with its object's deactivation: a count cut short would leave a passing number
// on the counter until the next change.
void CurrencyPresenter::OnDisable() {
    // Checked before StopCounting, which clears the handle that running() is asked on.
    if (counterAnimation.running()) Show(countingTarget_);
    StopCounting();
}

void CurrencyPresenter::StopCounting() {
    StopRoutine(counterAnimation);
    counterAnimation = {};
}

void CurrencyPresenter::OnDestroy() {
    EconomyController::onCurrencyAmountChanged().Remove(changeListener_);
    changeListener_ = {};
}

void CurrencyPresenter::Show(std::int64_t amount) {
    if (engine::Text* label = amountLabel.get()) label->setText(std::to_string(amount));
}

void CurrencyPresenter::UpdateCurrencyAmount(CurrencyType type, std::int64_t amount,
                                             std::int64_t previousAmount, bool animateUI) {
    if (infinity_) return;
    if (type == currencyType) {
        StopCounting();
        // An inactive object cannot run the routine, so the amount is written directly.
        if (!animateUI || !gameObject()->activeInHierarchy()) {
            Show(amount);
        } else {
            countingTarget_ = amount;
            counterAnimation = StartRoutine(CounterRoutine(previousAmount, amount));
        }
    }
    // Not tied to currencyType: a counter with particles plays them on a fall in gems, whatever
    // currency it shows.
    if (type == CurrencyType::Gems && amount < previousAmount) {
        if (engine::ParticleSystem* particles = spendEffectParticles.get()) {
            particles->Stop(true);
            particles->Play();
        }
    }
}

engine::Routine CurrencyPresenter::CounterRoutine(std::int64_t previous, std::int64_t target) {
    if (previous < target) {
        float delay = DELAY;
        while (delay > 0) {
            co_await engine::Wait::NextFrame{};
            delay -= engine::Time::deltaTime();
        }
    }
    std::int64_t shown = previous;
    float remaining = ANIMATION_TIME;
    // Steps by one per frame and then jumps: at 60 frames a second, 100 to 150 passes through
    // about 12 numbers, to around 112, before the last Show writes 150.
    while (remaining > 0) {
        if (shown < target)
            ++shown;
        else if (shown > target)
            --shown;
        Show(shown);
        remaining -= engine::Time::deltaTime();
        co_await engine::Wait::NextFrame{};
    }
    Show(target);
}

void CurrencyPresenter::OnInfinity() {
    // A count still running would write digits over the infinity look.
    StopCounting();
    if (engine::Text* label = amountLabel.get()) label->setText("");
    if (engine::Image* image = infinityImage.get()) image->setSprite(infinityEnergy);
    infinity_ = true;
}

void CurrencyPresenter::OffInfinity() {
    // The label stays blank until the next change arrives; EconomyController::UpdateCurrency can
    // send one with the balance unchanged.
    if (engine::Text* label = amountLabel.get()) label->setText("");
    if (engine::Image* image = infinityImage.get()) image->setSprite(noneGFX);
    infinity_ = false;
}

}  // namespace tolvanne

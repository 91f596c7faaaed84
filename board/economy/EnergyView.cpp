/*
 * Drives the energy countdown from events: Start joins the economy's infinity event and four
 * events of the board proxy, and the handlers write the label and show or hide the counter.
 * OnDestroy gives the same tokens back. Editor references are tested before use, so a view with
 * some of them unset still does the rest.
 */
#include "board/economy/EnergyView.h"

#include <cstdio>

#include "board/economy/CurrencyPresenter.h"
#include "board/economy/EconomyController.h"
#include "board/model/GameplayControllerProxy.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace tolvanne {

void EnergyView::Start() {
    // OnInfinity is reached from this event and from the board's infinity-on event, so it has to
    // bear being run twice in a row.
    infinityAdded_ = EconomyController::onInfinityEnergyAdd().Add([this] { OnInfinity(); });
    if (const GameplayControllerProxy* board = gameplayControllerProxy.get()) {
        timerUpdate_ =
            board->AddOnBoardResourceTimerUpdate([this](std::int32_t left) { SetCurrentCounter(left); });
        fullyRestored_ = board->AddOnBoardResourceFullyRestored([this] { HideCounter(); });
        infinityOn_ = board->AddOnBoardResourceInfinityOn([this] { OnInfinity(); });
        infinityOff_ = board->AddOnBoardResourceInfinityOff([this] { OffInfinity(); });
    }
    joined_ = true;
}

void EnergyView::OnDestroy() {
    // Before Start has run there are no tokens to return; clearing the flag at the end makes a
    // second call harmless.
    if (!joined_) return;
    EconomyController::onInfinityEnergyAdd().Remove(infinityAdded_);
    if (const GameplayControllerProxy* board = gameplayControllerProxy.get()) {
        board->RemoveOnBoardResourceTimerUpdate(timerUpdate_);
        board->RemoveOnBoardResourceFullyRestored(fullyRestored_);
        board->RemoveOnBoardResourceInfinityOn(infinityOn_);
        board->RemoveOnBoardResourceInfinityOff(infinityOff_);
    }
    joined_ = false;
}

std::string EnergyView::CounterText(std::int32_t timeLeft) {
    char text[24];
    // Minutes are not carried into hours: 3725 seconds reads 62:05. The largest 32-bit value reads
    // 35791394:07, which still fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d", timeLeft / 60, timeLeft % 60);
    return text;
}

void EnergyView::SetCurrentCounter(std::int32_t timeLeft) {
    // Returning before ShowCounter keeps a tick of 0 from revealing a hidden counter; hiding is
    // left to the fully-restored and infinity-off events.
    if (timeLeft <= 0) return;
    ShowCounter();
    if (engine::Text* label = refilEnergyCounter.get()) label->setText(CounterText(timeLeft));
}

void EnergyView::OnInfinity() {
    if (CurrencyPresenter* counter = currencyPresenter.get()) counter->OnInfinity();
    ShowCounter();
}

void EnergyView::OffInfinity() {
    if (CurrencyPresenter* counter = currencyPresenter.get()) counter->OffInfinity();
    HideCounter();
}

void EnergyView::ShowCounter() {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->setAlpha(1);
}

void EnergyView::HideCounter() {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->setAlpha(0);
}

}  // namespace tolvanne

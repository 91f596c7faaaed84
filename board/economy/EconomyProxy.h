/*
 * Gives components an object through which to reach the wallet while keeping no balance of its
 * own: calls go straight to static functions of EconomyController, so several proxies all work on
 * the same wallet. The one field it holds, presetCurrencyTypeForAddition, is read only by
 * AddPresetCurrency. Listeners join the controller's events, not the proxy, and nothing here
 * removes them when a proxy goes, so whoever adds one keeps the returned token and hands it to the
 * matching removal.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "board/economy/EconomyController.h"
#include "board/model/CurrencyType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// Forwards one to one to the wallet, for callers holding a reference set in the editor.
class EconomyProxy : public engine::Component {
public:
    using CurrencyListener = std::function<void(CurrencyType, std::int64_t, std::int64_t, bool)>;

    // Editor: the type the developer tool adds.
    CurrencyType presetCurrencyTypeForAddition = CurrencyType::Coins;

    std::int64_t GetCurrencyAmount(CurrencyType type) const {
        return EconomyController::GetCurrencyAmount(type);
    }
    bool HasEnoughCurrency(CurrencyType type, std::int64_t amount) const {
        return EconomyController::HasEnoughCurrency(type, amount);
    }
    // Static, like the removal below: the orders pay and the canvas leaves without a proxy at hand.
    static void AddCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                            bool isPurchase) {
        EconomyController::AddCurrency(type, amount, source, isPurchase);
    }
    // Hands the controller's bool back unchanged, so the caller learns the outcome here, whereas
    // AddCurrency reports nothing back.
    bool SubtractCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                          bool isPurchase) const {
        return EconomyController::SubtractCurrency(type, amount, source, isPurchase);
    }
    void UpdateCurrency(CurrencyType type) const { EconomyController::UpdateCurrency(type); }
    std::int64_t GetMaxCurrencyAmount(CurrencyType type) const {
        return EconomyController::GetMaxCurrencyAmount(type);
    }
    // The token is the only handle the removal takes. It belongs to the controller's event, so it
    // can be removed without the proxy that added it.
    engine::ListenerToken AddOnCurrencyAmountChangedListener(CurrencyListener listener) const {
        return EconomyController::onCurrencyAmountChanged().Add(std::move(listener));
    }
    static void RemoveOnCurrencyAmountChangedListener(engine::ListenerToken token) {
        EconomyController::onCurrencyAmountChanged().Remove(token);
    }
    // The time goes on exactly as given; no range is checked at this level.
    void AddInfinityEnergy(std::int32_t timeInSeconds) const {
        EconomyController::AddInfinityEnergy(timeInSeconds);
    }
    // The developer grant: 30 seconds.
    void AddInfinityEnergy() const { EconomyController::AddInfinityEnergy(30); }
    bool IsInfinityEnergy() const { return EconomyController::IsInfinityEnergy(); }
    void ResetInfinityEnergy() const { EconomyController::ResetInfinityEnergy(); }
    bool InfinityEnergyIsNoReset() const { return EconomyController::InfinityEnergyIsNoReset(); }
    std::int64_t GetInfinityEnergyDurationIsSeconds() const {
        return EconomyController::GetInfinityEnergyDurationIsSeconds();
    }
    engine::ListenerToken AddOnInfinityEnergyAdd(std::function<void()> listener) const {
        return EconomyController::onInfinityEnergyAdd().Add(std::move(listener));
    }
    void RemoveOnInfinityEnergyAdd(engine::ListenerToken token) const {
        EconomyController::onInfinityEnergyAdd().Remove(token);
    }
    // Developer tool.
    void AddPresetCurrency(std::int32_t amount) const {
        // The grant carries the source "Debug" and isPurchase false, so it is not marked as a
        // purchase. The 32-bit amount widens to the controller's 64 bits without loss.
        EconomyController::AddCurrency(presetCurrencyTypeForAddition, amount, "Debug", false);
    }
};

}  // namespace tolvanne

#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "board/economy/PersistentStateCloud.h"
#include "board/economy/PersistentStateLocal.h"
#include "board/model/CurrencyType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne {

class GameplayInternalSettings;

// The wallet: the balance of every currency and the end of infinity energy. The state is static, so
// every caller reaches the same wallet; the component saves it (cloud record, and the former local
// record read once) and reports its changes to analytics.
class EconomyController : public engine::Component,
                          public ISaveLoadingClientLocal,
                          public ISaveLoadingClientCloud {
public:
    static constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();
    static constexpr const char* kNoLogAnalytics = "no_log_analytics";

    // Editor fields.
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<GameplayInternalSettings> gameplayInternalSettings;
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;  // the custom-event switches; none: all off

    static EconomyController* instance() { return instance_.get(); }

    static std::int64_t GetCurrencyAmount(CurrencyType type);
    static bool HasEnoughCurrency(CurrencyType type, std::int64_t amount);
    static bool HasEnoughCurrency(std::int32_t type, std::int32_t amount) {
        return HasEnoughCurrency(static_cast<CurrencyType>(type), static_cast<std::int64_t>(amount));
    }
    static bool AddCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                            bool isPurchase);
    static bool AddCurrency(std::int32_t type, std::int32_t amount, const std::string& source,
                            bool isPurchase) {
        return AddCurrency(static_cast<CurrencyType>(type), static_cast<std::int64_t>(amount), source,
                           isPurchase);
    }
    // Never refuses a known type: a short balance logs an error and becomes 0.
    static bool SubtractCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                                 bool isPurchase);
    static void UpdateCurrency(CurrencyType type);
    static std::int64_t GetMaxCurrencyAmount(CurrencyType type);
    static void SetDefaultCurrencyAmounts(CurrencyType type);
    static bool SetCurrency(CurrencyType type, std::int64_t amount, const std::string& source,
                            bool isPurchase, bool animUI);

    static bool IsInfinityEnergy();
    static void AddInfinityEnergy(std::int64_t seconds);
    static void ResetInfinityEnergy();
    static bool InfinityEnergyIsNoReset();
    // Negative once the period has passed.
    static std::int64_t GetInfinityEnergyDurationIsSeconds();
    static std::int64_t infinityEnergyTime();

    // (type, current, previous, animateUI)
    static engine::Event<CurrencyType, std::int64_t, std::int64_t, bool>& onCurrencyAmountChanged();
    static engine::Event<>& onInfinityEnergyAdd();
    static engine::Event<std::int64_t>& onInfinityEnergyTime();

    // The analytics names ("energy", "coins", "gem", "piggy", "pet_ticket") and kinds.
    static const std::string& AnalyticsName(CurrencyType type);
    static const std::string& AnalyticsType(CurrencyType type);

    // Save module: the balances live in the cloud record; the local one is the former record, read only.
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override;
    // A record is refused for a field of the wrong type, a negative amount or an amount list of a
    // length no release wrote.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The static wallet as a new run finds it (tests).
    static void ResetStaticState();

private:
    struct Wallet;
    static Wallet& wallet();
    static std::int64_t Now();
    static std::int64_t StartingAmount(CurrencyType type);
    static void RequestSaves();
    // The switches of the wallet in use; all off without one.
    static DTDData Switches();
    void OnInfinityEnergyTime(std::int64_t seconds);

    static inline engine::Ref<EconomyController> instance_;

    bool _isOldLocalSaveLoaded = false;
    PersistentStateLocal persistentStateLocal;
    PersistentStateCloud persistentStateCloud;
    engine::ListenerToken infinityListener_;
    AnalyticsController::NodePtr onInfinityEnergy_;
};

}  // namespace tolvanne

#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/DTDCustomEventParameters.h"

namespace engine {

enum class DTDAccrualType { Earned, Bought };

// Stand-in for the custom-event analytics client: the user id, custom events with typed
// parameters and its typed reports. Every call becomes one line of "analytics.jsonl" in the data
// folder, channel "custom": {"channel","report","name","parameters":[{"key","type","value"}],
// "resources" (balance and payments), "userId","deviceTimeMillis"}. The lines are built and
// written on the file's writer thread; the call itself only records what was asked.
class DTDAnalytics {
public:
    static constexpr std::size_t RecentLimit = 50;

    static void SetUserId(const std::string& userId);
    static void CustomEvent(const std::string& eventName, const DTDCustomEventParameters& parameters);
    static void CustomEvent(const std::string& eventName, DTDCustomEventParameters&& parameters);
    static void Tutorial(std::int32_t step);
    static void LevelUp(std::int32_t level);
    static void CurrentLevel(std::int32_t level);
    static void CurrentBalance(const std::map<std::string, std::int64_t>& balance);
    static void CurrencyAccrual(const std::string& currencyName, std::int32_t currencyAmount,
                                const std::string& source, DTDAccrualType type);
    static void VirtualCurrencyPayment(const std::string& purchaseId, const std::string& purchaseType,
                                       std::int32_t purchaseAmount,
                                       const std::map<std::string, std::int32_t>& resources);
    static void RealCurrencyPayment(const std::string& orderId, double price, const std::string& productId,
                                    const std::string& currencyCode);

    // One call as the client took it.
    struct Record {
        std::string report;  // "customEvent", "setUserId", "tutorial", "levelUp", ...
        std::string name;    // the event's name; the report's for the others
        DTDCustomEventParameters parameters;
        DTDCustomEventParameters resources;
        std::string userId;
        std::int64_t deviceTimeMillis = 0;
    };
    struct State {
        std::string userId;
        std::deque<std::shared_ptr<const Record>> recent;  // the last calls taken
        int taken = 0;
        int written = 0;
        int writeFailures = 0;
    };
    static State Snapshot();
    // The line a record becomes in the file.
    static std::string LineOf(const Record& record);
    static void Reset();
};

}  // namespace engine

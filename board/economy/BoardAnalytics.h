#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tolvanne {

// What the board and the wallet report on the two analytics channels: the custom-event switches,
// the custom-event client's balance and accrual reports, custom events with the channel's universal
// parameters, and event trees. Kept behind this seam until the game's analytics layer serves it;
// the stand-in in use writes everything as app-analytics events.
class BoardAnalytics {
public:
    using Value = std::variant<std::string, std::int32_t, std::int64_t, double, bool>;
    using Parameters = std::vector<std::pair<std::string, Value>>;
    using TextParameters = std::vector<std::pair<std::string, std::string>>;

    virtual ~BoardAnalytics() = default;

    // A custom-event switch ("currentBalance", "currency_earned", "cells_unlocked", ...).
    virtual bool IsOn(std::string_view switchName) const = 0;
    // The client's current-balance report: analytics name to balance.
    virtual void CurrentBalance(const std::string& currencyName, std::int64_t balance) = 0;
    // The client's accrual report; kind is "earned" or "bought".
    virtual void CurrencyAccrual(const std::string& currencyName, std::int32_t amount,
                                 const std::string& source, const std::string& kind) = 0;
    // One custom event; the universal parameters come first.
    virtual void SendAnalytics(const std::string& eventName, const Parameters& parameters) = 0;
    // A universal parameter of the custom-event channel, read at each event; a known name keeps its
    // first provider.
    virtual void RegisterUniversalParameter(const std::string& name,
                                            std::function<std::int64_t()> provider) = 0;
    // One event-tree node of the second channel.
    virtual void LogEventTree(const std::string& eventName, const TextParameters& parameters) = 0;

    // The analytics in use (the app-analytics stand-in unless replaced).
    static BoardAnalytics& Current();
    // Null restores the stand-in.
    static void SetCurrent(std::shared_ptr<BoardAnalytics> analytics);
};

// The stand-in: every switch on unless turned off; each report becomes an event of the publisher
// core's analytics-platform service (dropped while there is none).
class AppAnalyticsBoardAnalytics : public BoardAnalytics {
public:
    void SetSwitch(const std::string& switchName, bool on);

    bool IsOn(std::string_view switchName) const override;
    void CurrentBalance(const std::string& currencyName, std::int64_t balance) override;
    void CurrencyAccrual(const std::string& currencyName, std::int32_t amount, const std::string& source,
                         const std::string& kind) override;
    void SendAnalytics(const std::string& eventName, const Parameters& parameters) override;
    void RegisterUniversalParameter(const std::string& name, std::function<std::int64_t()> provider) override;
    void LogEventTree(const std::string& eventName, const TextParameters& parameters) override;

private:
    void Log(const std::string& eventName, const Parameters& parameters) const;

    std::set<std::string, std::less<>> switchedOff_;
    std::vector<std::pair<std::string, std::function<std::int64_t()>>> universal_;
};

}  // namespace tolvanne

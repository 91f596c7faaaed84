#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/analytics/DTDCustomEventParameters.h"
#include "engine/core/Ref.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/EventKeys.h"
#include "framework/analytics/EventTable.h"

namespace tolvanne {

// The one sender of the custom-event channel: adds the universal parameters, the application's
// version and platform to every event and hands it to the custom-event client while the
// channel's switch (`custom`, or `ads` for "ad") is on. Callers check their own feature's switch.
class DTDSendAnalytics {
public:
    // A caller's value: none (skipped), the five kinds the channel takes, and kinds it leaves out
    // of the event (single-precision numbers, unsigned numbers).
    using Value = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double, bool, float,
                               std::uint32_t, std::uint64_t>;
    // In the caller's order; a key given twice is sent twice.
    using Parameters = std::vector<std::pair<std::string, Value>>;
    using TextProvider = std::function<std::string()>;
    using LongProvider = std::function<std::int64_t()>;

    // Keeps the first switch record set; later calls change nothing while it exists.
    static void SetAnalytics(DTDAnalyticsConfig* config);
    static DTDAnalyticsConfig* analyticsConfig() { return config_.get(); }

    // The first provider of a name stays. The text and 64-bit maps are independent.
    static void RegisterUniversalParameter(const std::string& name, TextProvider provider);
    static void RegisterUniversalParameter(const std::string& name, LongProvider provider);

    // The registered names: text ones, then 64-bit ones.
    static std::vector<std::string> UniversalParameterNames();

    // The universal parameters, "app_version" and "platform".
    static engine::DTDCustomEventParameters GetUniversalParameters();

    // Before any switch record is set the event is dropped, with one warning per event name.
    static void SendAnalytics(std::string_view eventName, const Parameters& parameters = {});
    static void SendAnalytics(EventTable eventName, const Parameters& parameters = {}) {
        SendAnalytics(ToString(eventName), parameters);
    }
    // The key text of an `EventKeys` value, for building parameter lists.
    static std::string Key(EventKeys key) { return std::string(ToString(key)); }

    // Back to the state of a fresh run (tests).
    static void Reset();

private:
    static engine::Ref<DTDAnalyticsConfig> config_;
};

}  // namespace tolvanne

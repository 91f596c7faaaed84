/*
 * Gives tests two in-memory ends for analytics, so that they can read back what was sent. One
 * takes events with an ordered parameter list and holds its logs through shared pointers; the
 * other takes them with a parameter map and holds its logs by value. Both write user ids and
 * properties as lines of one form, "user X" and "property N=V", in call order.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsLoggingProvider.h"
#include "framework/analytics/IAnalyticsPlatformService.h"

namespace analyticstest {

struct SentEvent {
    std::string name;
    std::vector<tolvanne::AnalyticsParameter> parameters;
    // The first match wins, so a key carried twice shows its earlier value. An absent key gives
    // "<missing>", which tells it from a parameter sent with an empty value.
    std::string Value(const std::string& key) const {
        for (const auto& p : parameters)
            if (p.parameterName == key) return p.parameterValue;
        return "<missing>";
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& p : parameters) out.push_back(p.parameterName);
        return out;
    }
};

// A sink that keeps what it was given.
struct RecordingProvider : tolvanne::AnalyticsLoggingProvider {
    // Shared, so a test can copy the pointer, move the provider into its owner and still read the
    // log.
    std::shared_ptr<std::vector<SentEvent>> events = std::make_shared<std::vector<SentEvent>>();
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    void LogEvent(const std::string& eventName,
                  const std::vector<tolvanne::AnalyticsParameter>& data) override {
        events->push_back({eventName, data});
    }
    void SetUserID(const std::string& id) override { calls->push_back("user " + id); }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        calls->push_back("property " + name + "=" + value);
    }
};

// The publisher's analytics-platform service as the sink reaches it.
struct FakePlatform : tolvanne::IAnalyticsPlatformService {
    // The map sorts parameters by name, so the order of sending can't be checked here.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    std::vector<std::string> calls;
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
        events.emplace_back(name, parameters);
    }
    void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
    void SetUserPropertyString(const std::string& name, const std::string& value) override {
        calls.push_back("property " + name + "=" + value);
    }
};

}  // namespace analyticstest

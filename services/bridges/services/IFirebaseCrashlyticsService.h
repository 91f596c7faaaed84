/*
 * Lets callers attach context to crash reports and record exceptions.
 */
#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "services/core/model/ICoreService.h"

namespace Palvorn::Firebase::Crashlytics {

// Crash reports: custom keys, recent messages, the user id and logged errors.
class IFirebaseCrashlyticsService : public virtual ICoreService {
public:
    // A string literal as value picks the bool overload, since pointer to bool is a standard
    // conversion and std::string needs a user-defined one; pass a std::string. A double is
    // ambiguous between the other three, so write 1.5f.
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetCustomKey(const std::string& key, std::int32_t value) = 0;
    virtual void SetCustomKey(const std::string& key, float value) = 0;
    virtual void SetCustomKey(const std::string& key, bool value) = 0;
    virtual void LogMessage(const std::string& message) = 0;
    virtual void SetUserId(const std::string& identifier) = 0;
    virtual void LogException(const std::exception& ex) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
};

}  // namespace Palvorn::Firebase::Crashlytics

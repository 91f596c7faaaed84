#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.brevant.sdk.firebase.FCrashlytics": static setCustomKey(key, value), logMessage(text),
// setUserId(text), logException(error), setCrashlyticsCollectionEnabled(bool). While collection
// is on, logException writes a report (keys, recent messages, user id, error text) under
// "crash-reports/" in the data folder; while it is off, reports are only counted.
class CrashlyticsClass : public NativeClass {
public:
    static constexpr const char* ClassName = "com.brevant.sdk.firebase.FCrashlytics";
    static constexpr const char* ReportsFolder = "crash-reports";
    static constexpr std::size_t RecentMessages = 32;

    CrashlyticsClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;

    struct Record {
        bool collectionEnabled = true;            // the platform collects until told otherwise
        std::map<std::string, std::string> keys;  // values as the report shows them
        std::deque<std::string> messages;
        std::string userId;
        std::vector<std::string> reports;  // file names written
        int withheld = 0;
    };
    static Record Snapshot();
    static void Reset();
};

}  // namespace engine

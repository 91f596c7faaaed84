#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/remoteconfig/IRemoteConfigServiceAccess.h"
#include "framework/remoteconfig/RemoteConfigProvider.h"

namespace tolvanne {

class UnifiedTime;

// The provider in use: waits for the backend login, polls the publisher's remote-configuration
// service until its values are loaded (up to 30 tries a second apart) and serves them by key.
// A fetch the service reports failed ends the wait on the values it holds, so the game starts on
// the built-in configuration rather than restarting the loading for a fetch that keeps failing.
// It also records the first session and sets the analytics user properties that use it.
class FirebaseRemoteConfigManager : public RemoteConfigProvider {
public:
    static constexpr std::int32_t INITIAL_FETCH_LIMIT = 30;
    static constexpr double FETCH_TRY_INTERVAL = 1.0;  // real seconds
    static constexpr const char* FIRST_SESSION_TIMESTAMP_KEY = "first_session_timestamp";
    static constexpr const char* BUILD_FILE_NAME = "buildinfo_condensed";
    // The keys of the emergency load, in insertion order.
    static const std::vector<std::string> PanicKeys;

    engine::Ref<UnifiedTime> time;  // editor

    std::optional<std::map<std::string, std::string>> configData;
    bool initialized = false;
    std::int32_t fetchCounter = INITIAL_FETCH_LIMIT;
    std::int32_t firstSessionTimestampInt = 0;
    std::int32_t currentTimeStampInt = 0;
    // Fetch requests made over this component's life (dumps).
    int fetchRequests = 0;

    enum class State { NotInitialized, Fetching, Initialized };
    State state() const;

    // What a provider held when it went with its scene (dumps after the start-up scene is gone).
    struct Summary {
        State state = State::NotInitialized;
        std::int32_t fetchCounter = INITIAL_FETCH_LIMIT;
        int fetchRequests = 0;
        std::vector<std::string> keys;
    };
    Summary Summarize() const;
    static std::optional<Summary> LastGone;

    void Initialize(std::function<void()> onSuccess, std::function<void()> onFailure) override;
    std::optional<std::string> GetValueForKey(const std::string& key) override;
    std::int32_t GetRetentionDay() const;
    // The emergency load without network: every key of the list with an empty value.
    void PanicLoad(std::function<void()> onSuccess);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FetchRoutine(std::function<void()> onSuccess, std::function<void()> onFailure);
    void OnLoadingFailed();
    void Unsubscribe();

    std::shared_ptr<IRemoteConfigServiceAccess> service_;
    engine::ListenerToken failedToken_;
    bool fetching_ = false;
    bool fetchFailed_ = false;  // reported while the routine waits
};

}  // namespace tolvanne

#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/BackendError.h"

namespace engine {
class HttpClient;
struct HttpRequest;
}  // namespace engine

namespace engine::backend {

struct LoginResult {
    std::string playFabId;
    bool newlyCreated = false;
};

struct ServerTimeResult {
    std::string time;  // ISO 8601 UTC text as the server sent it
    std::int64_t unixSeconds = 0;
};

enum class UserDataPermission { Private, Public };

struct UserDataRecord {
    std::string value;
    UserDataPermission permission = UserDataPermission::Private;
};

struct ModifyCurrencyResult {
    std::string virtualCurrency;
    std::int64_t balanceChange = 0;
    std::int64_t balance = 0;
};

// The cloud backend's client: each operation sends one call and answers later on the main thread
// through exactly one of its two callbacks. A login keeps the session ticket that the later calls
// carry; when the server no longer knows it (the session expired), the client repeats that login
// once and sends the call again. The address and the title id are settings of the client.
class BackendClient {
public:
    using ErrorCallback = std::function<void(const BackendError&)>;
    template <class T>
    using ResultCallback = std::function<void(const T&)>;
    using DoneCallback = std::function<void()>;

    struct Settings {
        std::string url;  // "http://127.0.0.1:PORT"
        std::string titleId = "TOLVANNE";
        std::chrono::milliseconds timeout{10000};
    };

    BackendClient(HttpClient& http, Settings settings);
    ~BackendClient();

    // The client the game's components use; none when the game runs without a backend.
    static BackendClient* Current();
    static void SetCurrent(BackendClient* client);

    void LoginWithAndroidDeviceID(const std::string& deviceModel, const std::string& deviceId,
                                  bool createAccount, const std::string& os,
                                  ResultCallback<LoginResult> onResult, ErrorCallback onError);
    void LoginWithIOSDeviceID(const std::string& deviceModel, const std::string& deviceId, bool createAccount,
                              const std::string& os, ResultCallback<LoginResult> onResult,
                              ErrorCallback onError);
    void LoginWithCustomID(const std::string& customId, bool createAccount,
                           ResultCallback<LoginResult> onResult, ErrorCallback onError);
    void LinkCustomID(const std::string& customId, bool forceLink, DoneCallback onDone,
                      ErrorCallback onError);
    void UnlinkCustomID(const std::string& customId, DoneCallback onDone, ErrorCallback onError);
    void GetTime(ResultCallback<ServerTimeResult> onResult, ErrorCallback onError);
    void GetUserData(const std::vector<std::string>& keys,
                     ResultCallback<std::map<std::string, UserDataRecord>> onResult, ErrorCallback onError);
    void UpdateUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                        DoneCallback onDone, ErrorCallback onError);
    void AddUserVirtualCurrency(const std::string& currency, std::int32_t amount,
                                ResultCallback<ModifyCurrencyResult> onResult, ErrorCallback onError);
    void DeletePlayer(DoneCallback onDone, ErrorCallback onError);
    // The title's remote values; no login needed.
    void GetTitleRemoteConfig(ResultCallback<std::map<std::string, std::string>> onResult,
                              ErrorCallback onError);

    // The same call made on the calling thread, blocking (a worker's): the values, or none with
    // the reason in `error`.
    static std::optional<std::map<std::string, std::string>> FetchTitleRemoteConfig(
        const Settings& settings, BackendError* error = nullptr);

    bool IsClientLoggedIn() const { return !ticket_.empty(); }
    const std::string& playerId() const { return playerId_; }
    const Settings& settings() const { return settings_; }
    int requestsInFlight() const { return *inFlight_; }

    // "2026-12-27T19:00:00.000Z" to unix seconds; false when the text is no such time.
    static bool ParseIsoTime(const std::string& text, std::int64_t& seconds);

private:
    void Call(const std::string& name, std::string body, bool needsTicket,
              std::function<void(const std::string& data)> onData, ErrorCallback onError,
              std::function<void(const std::string& data)> onLogin = {}, bool mayRenew = true);
    // Logs in again as the last login did, then sends the call once more.
    void RenewAndResend(const std::string& name, std::string body,
                        std::function<void(const std::string& data)> onData, ErrorCallback onError);
    static HttpRequest MakeRequest(const Settings& settings, const std::string& name, std::string body,
                                   const std::string& ticket);
    static std::map<std::string, std::string> RemoteValuesOf(const std::string& data);
    void Login(const std::string& call, std::string body, ResultCallback<LoginResult> onResult,
               ErrorCallback onError);

    HttpClient& http_;
    Settings settings_;
    std::string ticket_;
    std::string playerId_;
    std::string loginCall_;  // the last login that succeeded, repeated when its session ends
    std::string loginBody_;
    std::shared_ptr<int> inFlight_ = std::make_shared<int>(0);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::backend

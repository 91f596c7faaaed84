#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backend/ConnectionDispatcher.h"
#include "engine/backend/ContentFolder.h"

struct sqlite3;

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace engine::backend {

// The cloud backend: accounts by login id, private user data, virtual-currency balances, the
// server time and a remote-configuration map, as JSON over HTTP on 127.0.0.1 only, kept in an
// SQLite file. A login answers the player id and a session ticket that every later call must
// carry. Beside it, when given a content folder, it answers GET /android/NAME and /ios/NAME with
// the built content bundles. Fault switches (offline, failure rate, latency, clock offset) make the
// client's failure paths reachable, for both; they are safe to change while requests run.
// Its limits bound what one client can take: every refusal comes in the error form the client
// reads. Its connections are served so that slow clients cannot hold the others up
// (ConnectionDispatcher).
class BackendServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr const char* kDefaultTitleId = "TOLVANNE";
    // Fixed bounds beside the settings: what one account may hold besides its data.
    static constexpr int kMaxCurrenciesPerAccount = 16;
    static constexpr int kMaxCustomIdsPerAccount = 16;
    static constexpr int kMaxSessionsPerAccount = 8;  // a newer login ends the oldest

    struct Limits {
        std::size_t maxBodyBytes = kMaxBodyBytes;
        // An account's user data, keys and values counted as the answers carry them (JSON texts),
        // so this bounds the answer to a read of all of it too.
        std::size_t maxAccountDataBytes = 2u << 20;
        int maxAccountKeys = 256;
        // New accounts per client address in any minute of the server clock.
        int accountsPerAddressPerMinute = 20;
        // After this a session ticket is refused as not authenticated; the client logs in again.
        std::int64_t sessionSeconds = 24 * 60 * 60;
    };

    struct Options {
        std::string dbPath;  // ":memory:" keeps nothing
        int port = 0;        // 0: a free port
        std::string titleId = kDefaultTitleId;
        // The server clock in unix milliseconds before its offset; the system clock when empty.
        // Called from the server's threads.
        std::function<std::int64_t()> nowMillis;
        std::string contentDir;  // built content bundles; none served when empty
        Limits limits;
        ConnectionDispatcher::Settings connections;
        // A database file that is damaged is moved aside ("<file>.corrupt-<UTC time>") for a fresh
        // one, as the device's own copy of the cloud is; otherwise Start refuses it.
        bool moveAsideDamagedDatabase = false;
    };

    struct UserDataEntry {
        std::string key;
        std::size_t size = 0;
    };

    explicit BackendServer(Options options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Opens the database and listens; false with the reason when either fails.
    bool Start(std::string* error = nullptr);
    void Stop();
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool listening() const { return listening_.load(); }

    // Offline: the port is closed, so clients see an unreachable server; back online it listens
    // again on the same port.
    bool SetOffline(bool offline);
    bool offline() const { return offline_.load(); }
    // Each call fails with the given code at this rate (0 to 1).
    void SetFailRate(double rate, int code = 1123);
    void SetLatencyMillis(int ms) { latencyMs_ = ms < 0 ? 0 : ms; }
    void SetTimeOffsetSeconds(std::int64_t seconds) { timeOffset_ = seconds; }
    std::int64_t timeOffsetSeconds() const { return timeOffset_.load(); }
    double failRate() const { return failRate_.load(); }
    int failCode() const { return failCode_.load(); }
    int latencyMillis() const { return latencyMs_.load(); }
    // The server's own clock: its base clock plus the offset, unix seconds.
    std::int64_t NowSeconds() const;

    // The content bundles served beside the backend.
    ContentFolder& content() { return content_; }

    void SetRemoteConfig(const std::string& key, const std::string& value);
    // A JSON object of key to value (texts stay texts, other values become their JSON text).
    bool LoadRemoteConfig(const std::string& file, std::string* error = nullptr);
    std::map<std::string, std::string> RemoteConfig() const;

    // What one account holds (dumps and tests).
    std::vector<UserDataEntry> UserDataOf(const std::string& playerId);
    std::optional<std::string> UserValue(const std::string& playerId, const std::string& key);
    std::int64_t BalanceOf(const std::string& playerId, const std::string& currency);
    int AccountCount();
    // Where the damaged database went at the start (empty when none was).
    const std::string& movedAsidePath() const { return movedAside_; }
    // The connections now (dumps and tests); all zero while not listening.
    ConnectionDispatcher::Stats connectionStats();

    struct Answer;

private:
    class Front;
    struct Session {
        std::string player;
        std::int64_t expiresAtMillis = 0;
    };

    bool OpenDatabase(std::string* error);
    bool OpenDatabaseFile(const std::string& path, std::string* error, bool& damaged);
    // The base clock in unix milliseconds, without the offset: limits run on it.
    std::int64_t BaseMillis() const;
    bool Listen(std::string* error);
    void Configure(httplib::Server& server);
    Answer Handle(const std::string& call, const httplib::Request& req);
    // Waits the latency and draws the failure rate; true when this call is to fail.
    bool InjectFailure();
    // The session's player; empty when there is none, `expired` when its time has run out.
    std::string SessionPlayer(const httplib::Request& req, bool& expired);
    bool AllowAccountCreation(const std::string& address);
    Answer UpdateUserData(const std::string& player, const nlohmann::json& body);
    std::string HashLoginId(const std::string& kind, const std::string& id) const;
    std::string RandomHex(std::size_t bytes);
    Answer Login(const std::string& kind, const std::string& id, bool create, const std::string& address);

    Options options_;
    std::atomic<int> port_ = 0;
    std::atomic<bool> listening_ = false;
    std::atomic<bool> offline_ = false;
    std::atomic<double> failRate_ = 0;
    std::atomic<int> failCode_ = 1123;
    std::atomic<int> latencyMs_ = 0;
    std::atomic<std::int64_t> timeOffset_ = 0;

    std::mutex listenMutex_;  // the server object and its thread
    std::unique_ptr<Front> server_;
    std::thread thread_;

    std::mutex dbMutex_;
    sqlite3* db_ = nullptr;
    std::string salt_;
    std::string movedAside_;

    mutable std::mutex stateMutex_;                      // sessions, creations, remote values, the generator
    std::unordered_map<std::string, Session> sessions_;  // by ticket
    std::unordered_map<std::string, std::deque<std::string>> accountSessions_;  // tickets, oldest first
    std::unordered_map<std::string, std::deque<std::int64_t>> creations_;       // by address, millis
    std::map<std::string, std::string> remoteConfig_;
    std::mt19937_64 random_;
    ContentFolder content_;
};

}  // namespace engine::backend

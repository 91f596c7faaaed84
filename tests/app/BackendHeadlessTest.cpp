// The backend login end to end: a fresh data folder makes the device id and an account, a later
// run reuses them, the server time moves the unified clock, an unreachable server shows the
// connection popup from the third failed login, a cloud save failing for the connection in play
// shows the game scene's popup until a retry saves, and games sharing a standalone server share
// the account.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameProcess.h"
#include "HeadlessRunSupport.h"
#include "engine/backend/BackendServer.h"
#include "engine/io/NrbfStringRecord.h"

using hosttest::DataDir;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

namespace {

nlohmann::json Backend(const std::vector<nlohmann::json>& lines, std::size_t i) {
    return i < lines.size() ? lines[i]["backend"] : nlohmann::json();
}

TEST(BackendHeadlessDeathTest, AFreshStartCreatesTheIdAndAccountAndALaterStartReusesThem) {
    DataDir dir("tolvanne-backend");
    const auto first =
        RunHeadlessGame(dir, "frames 5\ndump backend\nbackend time-offset 120\nbackground 5\ndump backend\n");
    ASSERT_EQ(first.size(), 2u);
    const auto b = Backend(first, 0);
    EXPECT_TRUE(b["loggedIn"].get<bool>());
    const std::string player = b["playerId"];
    EXPECT_EQ(player.size(), 16u);
    EXPECT_EQ(b["serverTimeOffset"], 0);
    EXPECT_EQ(b["requestsInFlight"], 0);
    EXPECT_EQ(Backend(first, 1)["serverTimeOffset"], 120);  // refreshed on resume
    EXPECT_EQ(Backend(first, 1)["unifiedTime"].get<std::int64_t>(),
              Backend(first, 1)["server"]["serverTime"].get<std::int64_t>());

    std::ifstream idFile(dir.path.string() + "id.pfid", std::ios::binary);
    std::stringstream bytes;
    bytes << idFile.rdbuf();
    EXPECT_EQ(bytes.str().size(), 60u);
    const auto id = engine::NrbfStringRecord::Read(bytes.str());
    ASSERT_TRUE(id);
    std::string log = LogOf(dir);
    EXPECT_NE(log.find("Playfab id not found on disk. File path: " + dir.path.string()), std::string::npos);
    EXPECT_NE(log.find("[PlayfabManager]: Player is logged into PlayFab with id" + player),
              std::string::npos);
    EXPECT_EQ(log.find(*id), std::string::npos);  // the login secret stays out of the log
    EXPECT_TRUE(std::filesystem::exists(dir.path / "backend.db"));

    const auto second = RunHeadlessGame(dir, "frames 5\ndump backend\n");
    EXPECT_EQ(Backend(second, 0)["playerId"], player);
    EXPECT_NE(LogOf(dir).find("Found playfab id on disk at path: "), std::string::npos);
}

TEST(BackendHeadlessDeathTest, AnUnreachableServerShowsThePopupFromTheThirdFailureUntilALoginSucceeds) {
    DataDir dir("tolvanne-backend");
    const auto lines = RunHeadlessGame(dir,
                                       "backend offline on\nframes 5\ndump backend\nwait 6.2\ndump backend\n"
                                       "backend offline off\nwait 3.2\ndump backend\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Backend(lines, 0)["consecutiveFailures"], 1);
    EXPECT_FALSE(Backend(lines, 0)["popupShown"].get<bool>());
    EXPECT_EQ(Backend(lines, 1)["consecutiveFailures"], 3);
    EXPECT_TRUE(Backend(lines, 1)["popupShown"].get<bool>());
    EXPECT_FALSE(Backend(lines, 1)["loggedIn"].get<bool>());
    EXPECT_TRUE(Backend(lines, 2)["loggedIn"].get<bool>());
    EXPECT_EQ(Backend(lines, 2)["consecutiveFailures"], 0);
    EXPECT_FALSE(Backend(lines, 2)["popupShown"].get<bool>());
}

// The object of that path in a scene dump, with the name of its scene; null when there is none.
nlohmann::json SceneObject(const nlohmann::json& dump, const std::string& path) {
    for (const auto& scene : dump["scenes"])
        for (const auto& object : scene["objects"])
            if (object["path"] == path) return {{"scene", scene["name"]}, {"object", object}};
    return nullptr;
}

TEST(BackendHeadlessDeathTest, ACloudSaveFailingForTheConnectionInPlayShowsThePopupUntilARetrySaves) {
    DataDir dir("tolvanne-backend");
    // The backend answers 503 to every call; each failed upload asks for a new cloud save 5 s later.
    const auto lines =
        RunHeadlessGame(dir,
                        "frames 3\nprivacy-popup accept\nwait 6\nbackend fail 1\nsave cloud\nwait 5\n"
                        "dump backend\ndump save\nlanguage-menu open\nlanguage-menu choose Russian\n"
                        "dump scene\nwait 5\ndump backend\ndump save\n"
                        "backend fail 0\nwait 8\ndump backend\ndump save\n");
    const auto backends = hosttest::DumpsOf(lines, "backend");
    const auto saves = hosttest::DumpsOf(lines, "save");
    const auto scenes = hosttest::DumpsOf(lines, "scenes");
    ASSERT_EQ(backends.size(), 3u);
    ASSERT_EQ(saves.size(), 3u);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_TRUE(backends[0]["popupShown"].get<bool>());
    EXPECT_TRUE(backends[0]["loggedIn"].get<bool>());
    // The game scene's own popup, over the game; its message follows the language.
    const auto shown = SceneObject({{"scenes", scenes[0]}}, "ConnectionFailurePopup/Message");
    ASSERT_FALSE(shown.is_null());
    EXPECT_EQ(shown["scene"], "Game");
    EXPECT_TRUE(shown["object"]["visible"].get<bool>());
    EXPECT_EQ(shown["object"]["text"], "Нет соединения. Пробуем снова…");
    // Still failing: one more upload in 5 s, the popup stays.
    EXPECT_EQ(saves[1]["uploads"].get<int>(), saves[0]["uploads"].get<int>() + 1);
    EXPECT_TRUE(backends[1]["popupShown"].get<bool>());
    // The next retry saves and hides it.
    EXPECT_GT(saves[2]["uploads"].get<int>(), saves[1]["uploads"].get<int>());
    EXPECT_FALSE(backends[2]["popupShown"].get<bool>());
}

// The standalone executable in a process of its own (a server thread in this process would not
// survive the fork of each game run).
class StandaloneBackend {
public:
    explicit StandaloneBackend(const std::string& db)
        : process_({"--port", "0", "--db", db, "--time-offset", "30"}, TOLVANNE_BACKEND_EXE) {
        // "listening on http://127.0.0.1:PORT"
        const std::string line = process_.ReadLine();
        process_.CloseOutput();
        const auto at = line.find("http://");
        if (at != std::string::npos) url = line.substr(at);
    }
    ~StandaloneBackend() {
        if (!process_.started()) return;
        process_.Signal(SIGTERM);
        process_.Wait();
    }
    std::string url;

private:
    hosttest::GameProcess process_;
};

TEST(BackendHeadlessDeathTest, TwoGamesWithOneIdFileShareTheAccountOnAStandaloneServer) {
    DataDir dir("tolvanne-backend");
    const std::string db =
        (dir.path.parent_path() / (dir.path.filename().string() + "-standalone.db")).string();
    tolvanne::host::HostOptions host;
    std::string player;
    {
        StandaloneBackend server(db);
        ASSERT_FALSE(server.url.empty());
        host.backendUrl = server.url;
        const auto unixNow = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        const std::int64_t started = unixNow();
        const auto first = RunHeadlessGame(dir, "frames 5\ndump backend\n", host);
        const std::int64_t ended = unixNow();
        const auto second = RunHeadlessGame(dir, "frames 5\ndump backend\n", host);
        EXPECT_EQ(Backend(first, 0)["url"], server.url);
        EXPECT_FALSE(Backend(first, 0).contains("userData"));  // no in-process server to look into
        // The standalone server keeps the real clock, the game's runs by hand from the whole second
        // it started at: they drift apart by at most the whole seconds the run took, however long.
        const std::int64_t offset = Backend(first, 0)["serverTimeOffset"].get<std::int64_t>();
        EXPECT_GE(offset, 30);
        EXPECT_LE(offset, 30 + (ended - started));
        player = Backend(first, 0)["playerId"];
        EXPECT_EQ(Backend(second, 0)["playerId"], player);
        EXPECT_FALSE(std::filesystem::exists(dir.path / "backend.db"));
    }
    // The server's file holds the one account.
    engine::backend::BackendServer::Options options;
    options.dbPath = db;
    engine::backend::BackendServer reader(options);
    std::string error;
    ASSERT_TRUE(reader.Start(&error)) << error;
    EXPECT_EQ(reader.AccountCount(), 1);
    reader.Stop();
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(db + side, ec);
}

}  // namespace

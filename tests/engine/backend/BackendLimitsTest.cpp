// What one client may take from the backend: request bodies, the data of an account, new accounts
// from one address, the lifetime of a session. Each refusal comes in the backend's error form. The
// server clock is the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/TempFolder.h"
#include "engine/backend/BackendServer.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "support/LocalBackend.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::backend::BackendServer;
using nlohmann::json;

namespace {

// These are values of the body's errorCode field, apart from the HTTP status: in the tests below
// 1212 comes with 400, 1199 with 429 and 1074 with 401.
constexpr int kDataLimitExceeded = 1212;
constexpr int kTooManyRequests = 1199;
constexpr int kNotAuthenticated = 1074;

// There is no SetUp: the limits are fixed when the server is constructed, so each test calls Start
// or StartWith itself before anything else.
class BackendLimitsTest : public ::testing::Test {
protected:
    // The database path and the clock are set after the copy, so whatever `base` holds for them is
    // replaced.
    void Start(const BackendServer::Options& base = {}) {
        BackendServer::Options options = base;
        options.dbPath = folder / "backend.db";
        options.nowMillis = [this] { return now.load(); };
        server = std::make_unique<BackendServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void StartWith(BackendServer::Limits limits) {
        BackendServer::Options options;
        options.limits = limits;
        Start(options);
    }

    struct Reply {
        int status = 0;
        json body;
        std::size_t bytes = 0;
        // An accepted call gives 0, as its body has no such field, and a body that is not a JSON
        // object gives -1. Tables of expected codes can therefore use 0 for success.
        int errorCode() const { return body.is_object() ? body.value("errorCode", 0) : -1; }
    };
    Reply Call(const std::string& name, const std::string& body, const std::string& ticket = "") {
        HttpRequest r;
        r.method = "POST";
        r.url = server->url() + "/Client/" + name;
        r.body = body;
        r.timeout = std::chrono::milliseconds(5000);
        // As the game's client sends them (a form body would be held to a few kilobytes).
        r.headers.push_back({"Content-Type", "application/json"});
        if (!ticket.empty()) r.headers.push_back({"X-Authorization", ticket});
        const auto response = HttpClient::Perform(r);
        // Parsing does not throw: text that is not JSON becomes a discarded value, which
        // errorCode() reports as -1. The size is that of the raw answer, before parsing.
        return {response.status, json::parse(response.body, nullptr, false), response.body.size()};
    }
    Reply Login(const std::string& device) {
        return Call(
            "LoginWithAndroidDeviceID",
            json{{"TitleId", "TOLVANNE"}, {"AndroidDeviceId", device}, {"CreateAccount", true}}.dump());
    }
    // Each call logs in again and so opens another session; for a known device it is a session of
    // the same account.
    std::string Ticket(const std::string& device, std::string* player = nullptr) {
        const Reply r = Login(device);
        if (player) *player = r.body["data"].value("PlayFabId", "");
        return r.body["data"].value("SessionTicket", "");
    }
    // A null value in `data` deletes its key.
    Reply Put(const std::string& ticket, const json& data) {
        return Call("UpdateUserData", json{{"Data", data}}.dump(), ticket);
    }

    enginetest::TempFolder folder;
    // Milliseconds, moved forward only by the tests. It is atomic because the server may read it
    // from its own threads while a test changes it. Being declared before `server`, it and the
    // folder outlive the server when the fixture is destroyed.
    std::atomic<std::int64_t> now = 1'700'000'000'000;
    std::unique_ptr<BackendServer> server;
};

// The defaults alone: an account cannot grow without bound, nor can the accounts of one address,
// and a session ends within a day.
TEST_F(BackendLimitsTest, TheDefaultsBoundAccountsSessionsAndCreation) {
    Start();
    std::string player;
    const std::string ticket = Ticket("big", &player);
    const std::string chunk(900'000, 'x');  // each body under the body limit
    int stored = 0;
    for (int i = 0; i < 30; ++i) {
        // A new key each time makes the values add up instead of replacing one another.
        const Reply r = Put(ticket, {{"PART" + std::to_string(i), chunk}});
        if (r.status != 200) {
            EXPECT_EQ(r.errorCode(), kDataLimitExceeded);
            break;
        }
        ++stored;
    }
    // At most three chunks, 2,700,000 bytes, may be stored out of the 27,000,000 offered; the
    // answer that carries them must then stay under 4,000,000.
    EXPECT_LT(stored, 4);
    EXPECT_LT(Call("GetUserData", "{}", ticket).bytes, 4'000'000u);

    // The count starts at 1 for the account "big", made from the same address. The loop stops at
    // the first refusal, so reaching 100 would mean that no limit was met.
    int created = 1;
    for (int i = 0; i < 100 && Login("device-" + std::to_string(i)).status == 200; ++i) ++created;
    EXPECT_LT(created, 100);

    // 25 hours, or 90,000,000 ms, one hour more than the day a session may last at most.
    now += 25LL * 60 * 60 * 1000;
    EXPECT_EQ(Call("GetTime", "{}", ticket).errorCode(), kNotAuthenticated);
}

TEST_F(BackendLimitsTest, AnAccountsDataStaysWithinItsLimitsAndARefusedChangeStoresNothing) {
    BackendServer::Limits limits;
    limits.maxAccountDataBytes = 1000;
    limits.maxAccountKeys = 3;
    StartWith(limits);
    std::string player;
    const std::string ticket = Ticket("d", &player);
    // The steps run in order on one account, each starting from what the accepted ones left. A
    // (600) stands, so B (600) would make 1200 and is refused along with C. A and B at 300 each
    // fit, then C fills the third key and D is refused.
    const struct {
        const char* what;
        // A change is judged by the state it would leave. A hundred escaped characters take 600
        // bytes, which with A and B makes 1200, though unescaped they would fit. Deleting A while
        // adding D leaves B, C and D, three keys again.
        json data;
        int status, code;
    } steps[] = {
        {"a first value", {{"A", std::string(600, 'a')}}, 200, 0},
        {"a second one past the bytes", {{"B", std::string(600, 'b')}, {"C", "c"}}, 400, kDataLimitExceeded},
        {"both, once the first shrinks",
         {{"A", std::string(300, 'a')}, {"B", std::string(300, 'b')}},
         200,
         0},
        {"a third key", {{"C", "c"}}, 200, 0},
        {"a fourth key", {{"D", "d"}}, 400, kDataLimitExceeded},
        // Escaped characters count as the answer carries them (6 bytes each here).
        {"escapes past the bytes", {{"C", std::string(100, '\x01')}}, 400, kDataLimitExceeded},
        {"a fourth key for a deleted one", {{"A", nullptr}, {"D", "d"}}, 200, 0},
    };
    for (const auto& step : steps) {
        const Reply r = Put(ticket, step.data);
        EXPECT_EQ(r.status, step.status) << step.what;
        EXPECT_EQ(r.errorCode(), step.code) << step.what;
    }
    // What the refused changes carried is not there; the last accepted state is.
    EXPECT_EQ(server->UserValue(player, "A"), std::nullopt);
    EXPECT_EQ(server->UserValue(player, "B"), std::string(300, 'b'));
    // Still the one letter, so the refused step with the escapes did not overwrite it.
    EXPECT_EQ(server->UserValue(player, "C"), "c");
    EXPECT_EQ(server->UserValue(player, "D"), "d");

    // Currencies and linked ids are bounded too.
    for (int i = 0; i < BackendServer::kMaxCurrenciesPerAccount; ++i)
        EXPECT_EQ(Call("AddUserVirtualCurrency",
                       json{{"VirtualCurrency", "C" + std::to_string(i)}, {"Amount", 1}}.dump(), ticket)
                      .status,
                  200);
    EXPECT_EQ(
        Call("AddUserVirtualCurrency", R"({"VirtualCurrency": "NEW", "Amount": 1})", ticket).errorCode(),
        kDataLimitExceeded);
    // The bound is on different currencies, not on calls: adding to one already held still works
    // when the account is full.
    EXPECT_EQ(Call("AddUserVirtualCurrency", R"({"VirtualCurrency": "C0", "Amount": 1})", ticket).status,
              200);
    // The full number can be linked although the account was made by a device login, so the device
    // id takes none of these places.
    for (int i = 0; i < BackendServer::kMaxCustomIdsPerAccount; ++i)
        EXPECT_EQ(Call("LinkCustomID", json{{"CustomId", "id-" + std::to_string(i)}}.dump(), ticket).status,
                  200);
    EXPECT_EQ(Call("LinkCustomID", R"({"CustomId": "one-more"})", ticket).errorCode(), kDataLimitExceeded);
    EXPECT_EQ(Call("LinkCustomID", R"({"CustomId": "id-0"})", ticket).status, 200);  // already linked
}

TEST_F(BackendLimitsTest, BodiesAboveTheLimitAreRefusedAsTooLarge) {
    BackendServer::Limits limits;
    limits.maxBodyBytes = 4096;
    StartWith(limits);
    const std::string ticket = Ticket("d");
    // With its JSON wrapping this body is a little over 3000 bytes and passes under 4096; the
    // next, over 5000, does not.
    const Reply small = Put(ticket, {{"A", std::string(3000, 'a')}});
    EXPECT_EQ(small.status, 200);
    const Reply large = Put(ticket, {{"A", std::string(5000, 'a')}});
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(large.errorCode(), 1076);
}

TEST_F(BackendLimitsTest, NewAccountsPerAddressAreLimitedInEachMinute) {
    BackendServer::Limits limits;
    // The minute slides. Accounts made at 0 s and 30 s fill it, so "three" is refused at 30 s. At
    // 60 s the first no longer counts and "three" gets in, which leaves 30 s and 60 s counted and
    // "four" refused. The refused attempt at 30 s used up nothing.
    limits.accountsPerAddressPerMinute = 2;
    StartWith(limits);
    EXPECT_EQ(Login("one").status, 200);
    now += 30'000;
    EXPECT_EQ(Login("two").status, 200);
    const Reply third = Login("three");
    EXPECT_EQ(third.status, 429);
    EXPECT_EQ(third.errorCode(), kTooManyRequests);
    EXPECT_EQ(third.body.value("status", ""), "TooManyRequests");
    EXPECT_EQ(Login("one").status, 200);  // an account that exists logs in
    now += 30'000;                        // the first creation is a minute old
    EXPECT_EQ(Login("three").status, 200);
    EXPECT_EQ(Login("four").status, 429);
    EXPECT_EQ(server->AccountCount(), 3);
}

TEST_F(BackendLimitsTest, SessionsEndAfterTheirLifetimeAndTheNewestFewPerAccountStay) {
    BackendServer::Limits limits;
    limits.sessionSeconds = 60;
    StartWith(limits);
    const std::string ticket = Ticket("d");
    // One millisecond short of 60 s the session is valid, and at exactly 60,000 ms it has ended.
    // The successful call in between does not extend it.
    now += 59'999;
    EXPECT_EQ(Call("GetTime", "{}", ticket).status, 200);
    now += 1;
    const Reply expired = Call("GetTime", "{}", ticket);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.errorCode(), kNotAuthenticated);
    EXPECT_NE(expired.body.value("errorMessage", "").find("expired"), std::string::npos);
    EXPECT_EQ(Call("GetTime", "{}", Ticket("d")).status, 200);

    // The clock stands still from here on, so this session can end only because as many newer ones
    // as an account may have were opened after it.
    const std::string oldest = Ticket("d");
    for (int i = 0; i < BackendServer::kMaxSessionsPerAccount; ++i) Ticket("d");
    EXPECT_EQ(Call("GetTime", "{}", oldest).errorCode(), kNotAuthenticated);
}

// The game's client logs in again when its session has ended, and the call goes through. The
// in-process backend runs on the engine's hand-driven device clock.
TEST(BackendSessionRenewalTest, TheClientLogsInAgainWhenItsSessionHasEnded) {
    engine::Engine e;
    backendtest::LocalBackend backend(e);
    ASSERT_TRUE(backend.started) << backend.startError;
    auto& client = *backend.client;
    std::string player;
    client.LoginWithAndroidDeviceID(
        "model", "device-renewal", true, "os", [&](const auto& r) { player = r.playFabId; },
        [](const auto& error) { ADD_FAILURE() << error.GenerateErrorReport(); });
    // The answer has to arrive within these two frames, as `player` is checked right after them.
    e.RunFrame(1.0 / 60);
    e.RunFrame(1.0 / 60);
    ASSERT_FALSE(player.empty());

    // One second past the default lifetime. The shift is in seconds, unlike the server's clock in
    // the tests above.
    e.clock().shiftDeviceClock(BackendServer::Limits{}.sessionSeconds + 1);
    bool stored = false;
    client.UpdateUserData(
        {{"SAVE", "after a day"}}, engine::backend::UserDataPermission::Private, [&] { stored = true; },
        [](const auto& error) { ADD_FAILURE() << error.GenerateErrorReport(); });
    // The frames leave room for the refused call, the new login and the repeated call, and the
    // loop stops once the value is stored.
    for (int i = 0; i < 6 && !stored; ++i) e.RunFrame(1.0 / 60);
    EXPECT_TRUE(stored);
    // The new login used the same device, so it has to lead back to the same account.
    EXPECT_EQ(client.playerId(), player);
    EXPECT_EQ(backend.server->UserValue(player, "SAVE"), "after a day");
    // Nothing may stay pending, neither the refused call nor the login made on its behalf.
    EXPECT_EQ(client.requestsInFlight(), 0);
}

}  // namespace

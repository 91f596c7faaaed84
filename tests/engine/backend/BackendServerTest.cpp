/*
 * Runs backend servers on database files in temporary folders, sends them HTTP calls and compares
 * the answers with the server's own accessors and with the raw bytes of the files. The fixture's
 * tests start from a server with a frozen clock; a login creates or finds an account and yields
 * the ticket that later calls carry. The tests of new and damaged databases build their own
 * servers, because they need a say in the file or the options before the start. Where a file is
 * read after use or damaged, its server is destroyed first, so that nothing still holds it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/SqliteQuery.h"
#include "engine/TempFolder.h"
#include "engine/backend/BackendServer.h"
#include "engine/diag/Debug.h"
#include "engine/net/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::backend::BackendServer;
using nlohmann::json;

namespace {

// Speaks to the server with blocking exchanges: the refusals are the server's own.
class BackendServerTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so each begins with an empty database in a folder
    // of its own.
    void SetUp() override {
        BackendServer::Options options;
        options.dbPath = folder / "backend.db";
        // The clock never moves by itself, so the tests can compare times as exact texts: this
        // value reads 2023-11-14T22:13:20.000Z.
        options.nowMillis = [] { return std::int64_t{1'700'000'000'000}; };
        server = std::make_unique<BackendServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    // The body is taken as text, not as JSON, so that malformed ones can be sent. An answer that
    // does not parse comes back as a discarded value instead of an exception.
    json Call(const std::string& name, const std::string& body, const std::string& ticket = "",
              int* status = nullptr) {
        HttpRequest r;
        r.method = "POST";
        r.url = server->url() + "/Client/" + name;
        r.body = body;
        r.timeout = std::chrono::milliseconds(3000);
        if (!ticket.empty()) r.headers.push_back({"X-Authorization", ticket});
        auto response = HttpClient::Perform(r);
        if (status) *status = response.status;
        return json::parse(response.body, nullptr, false);
    }
    // CreateAccount is set, so the first login of a device makes its account and later ones find
    // it.
    std::string Login(const std::string& deviceId, std::string* player = nullptr) {
        json a = Call(
            "LoginWithAndroidDeviceID",
            json{{"TitleId", "TOLVANNE"}, {"AndroidDeviceId", deviceId}, {"CreateAccount", true}}.dump());
        if (player) *player = a["data"].value("PlayFabId", "");
        return a["data"].value("SessionTicket", "");
    }

    enginetest::TempFolder folder;
    // Declared after the folder and so destroyed before it: the database is closed by the time the
    // folder goes.
    std::unique_ptr<BackendServer> server;
};

TEST_F(BackendServerTest, RefusalsComeInTheClientsErrorShape) {
    const std::string ticket = Login("device-1");
    ASSERT_FALSE(ticket.empty());
    // The HTTP status and the error code are listed apart because several errors share a status:
    // 400 stands with 1000 and with 1001. Cases that carry the valid ticket can fail only for
    // their call or body.
    const struct {
        const char* what;
        std::string call, body, ticket;
        int http, code;
    } cases[] = {
        {"no ticket", "GetTime", "{}", "", 401, 1074},
        {"unknown ticket", "GetUserData", "{}", "0123456789", 401, 1074},
        {"malformed body", "GetUserData", "{\"Keys\": [", ticket, 400, 1000},
        {"body not an object", "UpdateUserData", "[1,2]", ticket, 400, 1000},
        {"value not a text", "UpdateUserData", R"({"Data": {"SAVE": 5}})", ticket, 400, 1000},
        {"keys not a list", "GetUserData", R"({"Keys": "SAVE"})", ticket, 400, 1000},
        {"amount not whole", "AddUserVirtualCurrency", R"({"VirtualCurrency": "US", "Amount": 1.5})", ticket,
         400, 1000},
        {"oversize body", "UpdateUserData", std::string(BackendServer::kMaxBodyBytes + 10, ' '), ticket, 413,
         1076},
        {"unknown call", "DropTables", "{}", ticket, 404, 1133},
        {"unknown title", "LoginWithCustomID",
         R"({"TitleId": "OTHER", "CustomId": "x", "CreateAccount": true})", "", 400, 1000},
        {"no account, none created", "LoginWithCustomID", R"({"TitleId": "TOLVANNE", "CustomId": "nobody"})",
         "", 400, 1001},
    };
    for (const auto& c : cases) {
        int status = 0;
        const json a = Call(c.call, c.body, c.ticket, &status);
        EXPECT_EQ(status, c.http) << c.what;
        // This has to stop the test, since value() throws on anything that is not an object.
        ASSERT_TRUE(a.is_object()) << c.what;
        EXPECT_EQ(a.value("code", 0), c.http) << c.what;
        EXPECT_EQ(a.value("errorCode", 0), c.code) << c.what;
        EXPECT_FALSE(a.value("errorMessage", "").empty()) << c.what;
    }
    // Still serving after all of them.
    EXPECT_EQ(Call("GetTime", "{}", ticket)["data"].value("Time", ""), "2023-11-14T22:13:20.000Z");
}

TEST_F(BackendServerTest, SameDeviceSameAccountAndLoginIdsAreStoredOnlyAsSaltedHashes) {
    std::string first, second, other;
    Login("secret-device-id-42", &first);
    Login("secret-device-id-42", &second);
    Login("another-device", &other);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Three logins, two devices, two accounts.
    EXPECT_EQ(server->AccountCount(), 2);
    server.reset();  // closes the file
    // The file is searched as raw bytes and not through SQL, so the id would be found wherever in
    // the file it had been written.
    std::ifstream in(folder / "backend.db", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("secret-device-id-42"), std::string::npos);
    // SQLite normally removes the log when the last connection closes. The stream then fails to
    // open, the text stays empty and the check holds; if a log remains, it is searched as well.
    std::ifstream wal(folder / "backend.db-wal", std::ios::binary);
    std::stringstream walBytes;
    walBytes << wal.rdbuf();
    EXPECT_EQ(walBytes.str().find("secret-device-id-42"), std::string::npos);
}

TEST_F(BackendServerTest, KeysAndValuesAreDataNotSql) {
    std::string player;
    const std::string ticket = Login("d", &player);
    // Pasted into a statement, the key would end the quoted text and drop the table. The value
    // adds both kinds of quotes and a three-byte UTF-8 character.
    const std::string key = "SAVE'); DROP TABLE user_data; --";
    const std::string value = "it's \"quoted\" \xE2\x9C\x93";
    int status = 0;
    Call("UpdateUserData", json{{"Data", {{key, value}}}}.dump(), ticket, &status);
    EXPECT_EQ(status, 200);
    const json a = Call("GetUserData", json{{"Keys", {key}}}.dump(), ticket);
    EXPECT_EQ(a["data"]["Data"][key]["Value"], value);
    EXPECT_EQ(a["data"]["Data"][key]["Permission"], "Private");
    // Exactly one entry: the key was stored whole, and the table is still there.
    EXPECT_EQ(server->UserDataOf(player).size(), 1u);
}

TEST_F(BackendServerTest, DeletePlayerRemovesAccountDataAndLoginId) {
    std::string player;
    const std::string ticket = Login("gone", &player);
    Call("UpdateUserData", R"({"Data": {"SAVE": "x"}})", ticket);
    Call("AddUserVirtualCurrency", R"({"VirtualCurrency": "US", "Amount": 499})", ticket);
    // Checked before the deletion, so that the zero further down shows a balance removed and not
    // one that never existed.
    EXPECT_EQ(server->BalanceOf(player, "US"), 499);
    int status = 0;
    Call("DeletePlayer", "{}", ticket, &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(server->UserDataOf(player).empty());
    EXPECT_EQ(server->BalanceOf(player, "US"), 0);
    EXPECT_EQ(Call("GetTime", "{}", ticket, &status).value("errorCode", 0), 1074);  // the session ended too
    std::string again;
    // Had the login id outlived the account, this login would lead back to the old player.
    Login("gone", &again);
    EXPECT_NE(again, player);  // the same device now makes a new account
}

TEST_F(BackendServerTest, FaultSwitchesOffsetAndRemoteValues) {
    const std::string ticket = Login("d");
    // Two minutes on top of the frozen clock turn 22:13:20 into 22:15:20.
    server->SetTimeOffsetSeconds(120);
    EXPECT_EQ(Call("GetTime", "{}", ticket)["data"].value("Time", ""), "2023-11-14T22:15:20.000Z");
    // At a rate of 1 even a correct call with a valid ticket fails. The chosen code also decides
    // the HTTP status, 503 for 1123.
    server->SetFailRate(1, 1123);
    int status = 0;
    EXPECT_EQ(Call("GetTime", "{}", ticket, &status).value("errorCode", 0), 1123);
    EXPECT_EQ(status, 503);
    server->SetFailRate(1, 1000);
    EXPECT_EQ(Call("GetTime", "{}", ticket, &status).value("errorCode", 0), 1000);
    // Needed before the calls below, which would otherwise fail with the last code set.
    server->SetFailRate(0);
    server->SetRemoteConfig("DTDAnalyticsConfig", R"({"custom": true})");
    // Asked without a ticket: the remote values need only the title.
    EXPECT_EQ(
        Call("GetTitleRemoteConfig", R"({"TitleId": "TOLVANNE"})")["data"]["Data"]["DTDAnalyticsConfig"],
        R"({"custom": true})");

    // Kept to compare after the server returns: with the same port, addresses handed out earlier
    // still work.
    const int port = server->port();
    server->SetOffline(true);
    HttpRequest r;
    r.url = server->url() + "/Client/GetTime";
    r.timeout = std::chrono::milliseconds(1000);
    EXPECT_FALSE(HttpClient::Perform(r).answered());
    ASSERT_TRUE(server->SetOffline(false));
    EXPECT_EQ(server->port(), port);
    EXPECT_EQ(Call("GetTime", "{}", ticket, &status).value("code", 0), 200);  // sessions survive
}

TEST_F(BackendServerTest, TwoServersOnOneFileShareAccountsAndData) {
    std::string player;
    const std::string ticket = Login("shared-device", &player);
    Call("UpdateUserData", R"({"Data": {"SAVE": "snapshot"}})", ticket);
    BackendServer::Options options;
    options.dbPath = folder / "backend.db";
    // The fixture's server is still running on the same file, so the second has to read data that
    // the first wrote and still has open.
    BackendServer second(options);
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(second.UserValue(player, "SAVE"), "snapshot");
    HttpRequest r;
    r.method = "POST";
    r.url = second.url() + "/Client/LoginWithAndroidDeviceID";
    r.body = R"({"TitleId": "TOLVANNE", "AndroidDeviceId": "shared-device", "CreateAccount": true})";
    const json a = json::parse(HttpClient::Perform(r).body);
    // Login ids are stored as salted hashes, so finding the same account shows that the second
    // server uses the salt kept in the file and not one of its own.
    EXPECT_EQ(a["data"]["PlayFabId"], player);
    EXPECT_EQ(a["data"]["NewlyCreated"], false);
}

// A new database's set-up is synced once at its end: by then the file alone holds the tables and
// the salt, none of it left in the log.
TEST(BackendServerFile, ANewDatabaseHoldsItsWholeSetUpWithoutItsLog) {
    enginetest::TempFolder folder;
    const std::string path = folder / "fresh.db";
    BackendServer::Options options;
    options.dbPath = path;
    BackendServer server(options);
    // Offline before the start, so no client's call can add to the file once it is set up.
    ASSERT_TRUE(server.SetOffline(true));
    ASSERT_TRUE(server.Start());
    // Only the main file is copied, under a new name, so SQLite finds no log beside it, and
    // whatever was still in the log would be missing from the copy. The server stays open
    // meanwhile, since closing it could fold the log in and hide the difference.
    const std::string copy = folder / "copy.db";
    {
        std::ifstream in(path, std::ios::binary);
        // The temporary stream is closed at the end of the statement, so the copy is complete
        // before SQLite opens it.
        std::ofstream(copy, std::ios::binary) << in.rdbuf();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto one = [db](const char* sql) { return engine::testing::QueryOne(db, sql); };
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
    // A table added to the schema has to be counted here as well.
    EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "5");
    const std::string salt = one("SELECT value FROM meta WHERE key = 'salt'");
    EXPECT_EQ(salt.size(), 32u);
    sqlite3_close(db);
}

TEST_F(BackendServerTest, RemoteConfigFileTextsStayTextsOtherValuesBecomeJson) {
    const std::string file = folder / "remote.json";
    std::ofstream(file) << R"({"A": "plain", "B": {"x": 1}, "C": 5})";
    std::string error;
    ASSERT_TRUE(server->LoadRemoteConfig(file, &error)) << error;
    const auto values = server->RemoteConfig();
    // A JSON text is kept without its quotes, while other values become compact JSON: {"x": 1}
    // loses its space and the number 5 turns into the text "5".
    EXPECT_EQ(values.at("A"), "plain");
    EXPECT_EQ(values.at("B"), R"({"x":1})");
    EXPECT_EQ(values.at("C"), "5");
    // The list is never closed, so parsing fails; the missing file after it fails before there is
    // anything to parse.
    std::ofstream(folder / "bad.json") << "[1, 2";
    EXPECT_FALSE(server->LoadRemoteConfig(folder / "bad.json", &error));
    EXPECT_FALSE(server->LoadRemoteConfig(folder / "missing.json", &error));
}

// A file that cannot be opened reads as an empty text, without an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns nothing, both for gtest's ASSERT macros and to fit the function pointer in the table of
// cases below.
void FillThenDamagePages(const std::string& path) {
    {
        // The inner block destroys the filling server before the file is read, so the damage is
        // done to a database that nobody has open.
        BackendServer::Options options;
        options.dbPath = path;
        BackendServer filler(options);
        ASSERT_TRUE(filler.Start());
        HttpRequest r;
        r.method = "POST";
        r.url = filler.url() + "/Client/LoginWithCustomID";
        r.body = R"({"TitleId": "TOLVANNE", "CustomId": "filler", "CreateAccount": true})";
        const std::string ticket = json::parse(HttpClient::Perform(r).body)["data"]["SessionTicket"];
        r.url = filler.url() + "/Client/UpdateUserData";
        r.headers.push_back({"X-Authorization", ticket});
        r.headers.push_back({"Content-Type", "application/json"});
        json data = json::object();
        // 200 values of 700 bytes make 140,000, far more than the 32,768 the size check below asks
        // for, so the damaged range lies inside the file.
        for (int i = 0; i < 200; ++i) data["key" + std::to_string(i)] = std::string(700, 'a' + i % 26);
        r.body = json{{"Data", data}}.dump();
        ASSERT_EQ(HttpClient::Perform(r).status, 200);
    }
    std::string bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 8u * 4096u);
    // Overwrites bytes 8,192 to 24,575. The header at the front stays intact, so the file still
    // looks like a database and the damage shows only when it is read further in. The pattern
    // depends on the position alone, so each run makes the same damage.
    for (std::size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteAll(path, bytes);
}

// The game's database, damaged, is moved aside for a fresh one (its own copies fill the account
// again); a standalone server refuses to start on it and leaves it as it is.
TEST(BackendDamagedDatabaseTest, TheGamesIsMovedAsideForAFreshOneAStandaloneOneRefuses) {
    const struct {
        const char* what;
        void (*damage)(const std::string& path);
    } cases[] = {
        {"text", [](const std::string& path) { WriteAll(path, "not a database, some player text\n"); }},
        {"a bad header",
         [](const std::string& path) {
             // The length 16 is given because the zero byte belongs to the header text, and a
             // plain C string would end before it. With the filler the file is 4096 bytes long.
             WriteAll(path, std::string("SQLite format 3\0", 16) + std::string(4096 - 16, '\x5A'));
         }},
        {"damaged pages", FillThenDamagePages},
    };
    for (const auto& c : cases) {
        enginetest::TempFolder folder;
        const std::string path = folder / "backend.db";
        c.damage(path);
        const std::string before = ReadAll(path);
        BackendServer::Options options;
        options.dbPath = path;
        {
            // The block ends before the file is compared, so anything written while the server
            // closes would be noticed too.
            BackendServer standalone(options);
            std::string error;
            EXPECT_FALSE(standalone.Start(&error)) << c.what;
            // The message has to name the file, so that whoever reads it knows which one to look
            // at.
            EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_EQ(ReadAll(path), before) << c.what;

        // In place before the start, since the message is logged during it.
        engine::LogCapture log;
        options.moveAsideDamagedDatabase = true;
        BackendServer game(options);
        std::string error;
        ASSERT_TRUE(game.Start(&error)) << c.what << ": " << error;
        EXPECT_TRUE(log.contains("[Backend] The database " + path + " is unreadable")) << c.what;
        // Stops here if there is no path, because the checks below read the file it names.
        ASSERT_FALSE(game.movedAsidePath().empty()) << c.what;
        EXPECT_TRUE(log.contains(game.movedAsidePath())) << c.what;
        // Byte for byte what it was, so what the damaged file still holds is not lost.
        EXPECT_EQ(ReadAll(game.movedAsidePath()), before) << c.what;
        HttpRequest r;
        r.method = "POST";
        r.url = game.url() + "/Client/LoginWithCustomID";
        r.body = R"({"TitleId": "TOLVANNE", "CustomId": "after", "CreateAccount": true})";
        EXPECT_EQ(HttpClient::Perform(r).status, 200) << c.what;
        // Only the account just made. The case with damaged pages had one called "filler", which a
        // fresh database cannot contain.
        EXPECT_EQ(game.AccountCount(), 1) << c.what;
    }
}

}  // namespace

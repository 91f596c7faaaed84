/*
 * Runs HttpClient and BackendClient against servers started in the same process. Send returns at
 * once; WaitForAnswers blocks until the answers are in, and the next RunFrame calls their
 * callbacks on the thread that runs it. The tests therefore wait first and run a frame second, as
 * a frame run too early could find nothing to deliver. HttpClient::Perform needs no engine and
 * returns the answer to its caller, which the tests of body limits use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/TempFolder.h"
#include "engine/backend/BackendClient.h"
#include "engine/backend/BackendServer.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/net/FileServer.h"
#include "engine/net/HttpClient.h"

using namespace engine;

namespace {

TEST(HttpClientTest, AnswersReachTheirCallbackOnTheMainThreadInALaterFrame) {
    Engine e;
    backend::BackendServer server({});
    ASSERT_TRUE(server.Start());
    // Declared after the engine and the server, so it is destroyed before both.
    HttpClient http(e);
    const auto mainThread = std::this_thread::get_id();
    int answers = 0;
    HttpRequest r;
    r.method = "POST";
    r.url = server.url() + "/Client/GetTime";
    http.Send(r, [&](const HttpResponse& response) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // The request carries no login, so the server turns it down. A refusal is still an answer
        // and takes the same callback as a success.
        EXPECT_EQ(response.status, 401);
        ++answers;
    });
    EXPECT_EQ(http.InFlight(), 1);
    ASSERT_TRUE(http.WaitForAnswers(std::chrono::milliseconds(3000)));
    EXPECT_EQ(answers, 0);  // arrived, but waits for the frame
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(http.InFlight(), 0);
}

TEST(HttpClientTest, SlowServerTimesOutAsAConnectionError) {
    Engine e;
    backend::BackendServer server({});
    ASSERT_TRUE(server.Start());
    // The three times depend on each other: the server's 1500 ms must exceed the client's timeout
    // of 200 ms, and the wait of 3000 ms must outlast that timeout.
    server.SetLatencyMillis(1500);
    HttpClient http(e);
    backend::BackendClient client(http, {server.url(), "TOLVANNE", std::chrono::milliseconds(200)});
    backend::BackendError error;
    client.LoginWithCustomID(
        "x", true, [](const backend::LoginResult&) { ADD_FAILURE(); },
        [&](const backend::BackendError& e) { error = e; });
    EXPECT_EQ(client.requestsInFlight(), 1);
    ASSERT_TRUE(http.WaitForAnswers(std::chrono::milliseconds(3000)));
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(error.code(), backend::BackendErrorCode::ConnectionError);
    // No status ever arrived, hence 0.
    EXPECT_EQ(error.httpCode, 0);
    EXPECT_EQ(client.requestsInFlight(), 0);
}

TEST(HttpClientTest, CallsBeforeALoginAreRefusedWithoutReachingTheServer) {
    Engine e;
    HttpClient http(e);
    backend::BackendClient client(http, {"http://127.0.0.1:1", "TOLVANNE", std::chrono::milliseconds(200)});
    backend::BackendError error;
    client.GetUserData(
        {"SAVE"}, [](const auto&) { ADD_FAILURE(); }, [&](const backend::BackendError& e) { error = e; });
    // The client finds the missing login by itself, yet reports it in the next frame like a
    // server's answer, so a caller is never called back from inside its own request.
    EXPECT_EQ(error.error, 0);  // not inside the call
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(error.code(), backend::BackendErrorCode::NotAuthenticated);
}

TEST(HttpClientTest, AClientTornDownWithRequestsInFlightDropsTheirCallbacks) {
    Engine e;
    backend::BackendServer server({});
    ASSERT_TRUE(server.Start());
    // The delay keeps all four requests unanswered when the scope below destroys the client. The
    // frame afterwards must not run callbacks that belonged to it.
    server.SetLatencyMillis(100);
    int called = 0;
    {
        HttpClient http(e);
        HttpRequest r;
        r.url = server.url() + "/Client/GetTime";
        for (int i = 0; i < 4; ++i) http.Send(r, [&](const HttpResponse&) { ++called; });
    }
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(called, 0);
}

TEST(HttpClientTest, BodiesStreamToTheirFileAndStopAtTheBoundLeavingNoFile) {
    namespace fs = std::filesystem;
    enginetest::TempFolder folder;
    FileServer server;
    ASSERT_TRUE(server.Start());
    // 64 << 10 is 65536, the number in the error text checked below. A body of exactly this size
    // still fits.
    constexpr std::int64_t kBound = 64 << 10;
    server.Put("/fits", std::string(kBound, 'f'));
    server.Put("/declared", std::string(4 * kBound, 'd'));  // its length says too much at once
    // No length is announced here, so the excess shows only by counting the bytes as they arrive.
    server.Put("/endless", std::string(1000, 'e'));
    server.SetEndless("/endless", true);  // chunked, never ends
    // A file that cannot be opened reads as empty, which matches neither expected content, so a
    // lost destination fails the check.
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* path;
        bool toFile;
        int status;      // 0: stopped at the bound
        const char* at;  // what the destination holds afterwards
    };
    const Case cases[] = {
        {"/fits", true, 200, nullptr},  {"/declared", true, 0, "old"},  {"/endless", true, 0, "old"},
        {"/missing", true, 404, "old"}, {"/declared", false, 0, "old"}, {"/endless", false, 0, "old"},
    };
    for (const Case& c : cases) {
        const std::string dest = folder / "dest";
        // Old content in place shows that a stopped or failed download leaves the destination
        // untouched.
        std::ofstream(dest) << "old";
        HttpRequest r;
        r.url = server.url() + c.path;
        // Long enough that the bound, not the clock, ends the endless answer.
        r.timeout = std::chrono::milliseconds(10000);
        r.maxBodyBytes = kBound;
        if (c.toFile) r.saveTo = dest;
        const HttpResponse answer = HttpClient::Perform(r);
        EXPECT_EQ(answer.status, c.status) << c.path << c.toFile;
        EXPECT_EQ(answer.tooLarge, c.status == 0) << c.path << c.toFile;
        EXPECT_EQ(answer.answered(), c.status != 0) << c.path << answer.error;
        if (c.status == 0) {
            EXPECT_EQ(answer.error, "the answer exceeds its limit of 65536 bytes");
        }
        // A saved body never passes through memory; an error page stays there for its reader.
        EXPECT_EQ(answer.body.empty(), c.status != 404) << c.path;
        // Compared inside EXPECT_TRUE, so a mismatch does not print 64 KiB of text.
        EXPECT_TRUE(read(dest) == (c.at ? std::string(c.at) : std::string(kBound, 'f'))) << c.path;
        // Neither a finished nor a stopped download may leave its partial file behind.
        EXPECT_FALSE(fs::exists(dest + ".part")) << c.path;
    }
    // An answer the bound does not touch is kept whole, in memory as before.
    HttpRequest whole;
    // No maxBodyBytes is set, so all 262144 bytes arrive, four times the bound that stopped the
    // same path above.
    whole.url = server.url() + "/declared";
    const HttpResponse answer = HttpClient::Perform(whole);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.size(), static_cast<std::size_t>(4 * kBound));
}

// The seconds since the Unix epoch come back through the reference and the return value tells
// whether the text parsed, so a caller has to check it before using the number.
TEST(HttpClientTest, IsoServerTimesParse) {
    std::int64_t s = 0;
    ASSERT_TRUE(backend::BackendClient::ParseIsoTime("2023-11-14T22:13:20.000Z", s));
    EXPECT_EQ(s, 1'700'000'000);
    EXPECT_FALSE(backend::BackendClient::ParseIsoTime("yesterday", s));
}

}  // namespace

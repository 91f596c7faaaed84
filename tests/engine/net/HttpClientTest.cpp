#include <gtest/gtest.h>

#include <thread>

#include "engine/backend/BackendClient.h"
#include "engine/backend/BackendServer.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/net/HttpClient.h"

using namespace engine;

namespace {

TEST(HttpClientTest, AnswersReachTheirCallbackOnTheMainThreadInALaterFrame) {
    Engine e;
    backend::BackendServer server({});
    ASSERT_TRUE(server.Start());
    HttpClient http(e);
    const auto mainThread = std::this_thread::get_id();
    int answers = 0;
    HttpRequest r;
    r.method = "POST";
    r.url = server.url() + "/Client/GetTime";
    http.Send(r, [&](const HttpResponse& response) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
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
    EXPECT_EQ(error.error, 0);  // not inside the call
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(error.code(), backend::BackendErrorCode::NotAuthenticated);
}

TEST(HttpClientTest, AClientTornDownWithRequestsInFlightDropsTheirCallbacks) {
    Engine e;
    backend::BackendServer server({});
    ASSERT_TRUE(server.Start());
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

TEST(HttpClientTest, IsoServerTimesParse) {
    std::int64_t s = 0;
    ASSERT_TRUE(backend::BackendClient::ParseIsoTime("2023-11-14T22:13:20.000Z", s));
    EXPECT_EQ(s, 1'700'000'000);
    EXPECT_FALSE(backend::BackendClient::ParseIsoTime("yesterday", s));
}

}  // namespace

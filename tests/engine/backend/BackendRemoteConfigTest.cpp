// The title's remote values asked on the calling thread, as the remote-configuration stand-in's
// fetch does from its worker: the server's map, an unreachable server, a failing one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/TempFolder.h"
#include "engine/backend/BackendClient.h"
#include "engine/backend/BackendServer.h"

using engine::backend::BackendClient;
using engine::backend::BackendError;
using engine::backend::BackendErrorCode;
using engine::backend::BackendServer;

namespace {

// One server goes through three states, and the settings made at the start serve for each fetch,
// so only the server's behaviour differs.
TEST(BackendRemoteConfigTest, TheServersMapOrTheReasonThereIsNone) {
    enginetest::TempFolder folder;
    BackendServer::Options options;
    options.dbPath = folder / "backend.db";
    BackendServer server(options);
    std::string why;
    ASSERT_TRUE(server.Start(&why)) << why;
    server.SetRemoteConfig("energy_config", "{\"maxEnergy\":7}");
    // An empty value has to arrive as an entry of its own, not be left out.
    server.SetRemoteConfig("empty", "");

    BackendClient::Settings settings;
    settings.url = server.url();
    settings.timeout = std::chrono::milliseconds(3000);
    BackendError error;
    auto values = BackendClient::FetchTitleRemoteConfig(settings, &error);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values,
              (std::map<std::string, std::string>{{"empty", ""}, {"energy_config", "{\"maxEnergy\":7}"}}));

    // At a rate of 1 each call fails, with the code given here.
    server.SetFailRate(1.0, 1123);
    EXPECT_FALSE(BackendClient::FetchTitleRemoteConfig(settings, &error));
    EXPECT_EQ(error.error, 1123);

    // Failures are switched off first, so that only being offline can cause the next error.
    server.SetFailRate(0);
    ASSERT_TRUE(server.SetOffline(true));
    // The last fetch left 1123 in here; cleared, the checks below see only what the next one
    // writes.
    error = {};
    EXPECT_FALSE(BackendClient::FetchTitleRemoteConfig(settings, &error));
    // No server answers, so this code has to come from the client's side.
    EXPECT_EQ(error.error, static_cast<int>(BackendErrorCode::ConnectionError));
    EXPECT_FALSE(error.errorMessage.empty());
}

}  // namespace

/*
 * Shows the cloud connection as JSON and changes the behaviour of the host's own backend server
 * from script commands. DumpBackend joins the game's side, taken from PlayfabManager and the
 * client, with the server's side when the host runs one. ApplyBackend acts on that server alone,
 * so its effect on the game shows up in a later dump.
 */
#include "app/dumps/BackendDump.h"

#include "framework/save/PlayfabManager.h"
#include "framework/save/PlayfabSaveLoadingProvider.h"
#include "framework/startup/ConnectionFailurePopup.h"

namespace tolvanne::host {

nlohmann::json DumpBackend(GameHost& game) {
    using nlohmann::json;
    // The manager may not exist yet; its numbers then read 0, while the login state and player id
    // are static and are read either way.
    PlayfabManager* manager = PlayfabManager::instance.get();
    const std::string& player = PlayfabManager::PlayfabPlayerId;
    json out = {
        {"loggedIn", PlayfabManager::Initialized()},
        {"playerId", player.empty() ? json(nullptr) : json(player)},
        {"serverTimestamp", manager ? manager->serverTimestamp : 0},
        {"serverTimeOffset", manager ? manager->serverTimeOffset : 0},
        {"unifiedTime", manager ? manager->GetCurrentTimestamp() : 0},
        {"consecutiveFailures", manager ? manager->currentConnectionFails : 0},
        {"popupShown", ConnectionFailurePopup::instance.get() != nullptr && ConnectionFailurePopup::visible},
        {"requestsInFlight", game.backendClient().requestsInFlight()},
        {"url", game.backendClient().settings().url}};
    // The keys userData, balanceUS and server appear only when the host has its own server, so
    // their absence means the backend is elsewhere.
    if (auto* server = game.backendServer()) {
        json data = json::array();
        // Before a login there is no account to ask about: the list stays empty and the balance is
        // 0.
        if (!player.empty())
            for (const auto& e : server->UserDataOf(player))
                data.push_back({{"key", e.key}, {"size", e.size}});
        out["userData"] = data;
        out["balanceUS"] =
            player.empty() ? 0 : server->BalanceOf(player, PlayfabSaveLoadingProvider::kSpendingCurrency);
        out["server"] = {{"offline", server->offline()},
                         {"failRate", server->failRate()},
                         {"failCode", server->failCode()},
                         {"latencyMs", server->latencyMillis()},
                         {"timeOffset", server->timeOffsetSeconds()},
                         {"serverTime", server->NowSeconds()},
                         {"remoteConfig", server->RemoteConfig()},
                         {"accounts", server->AccountCount()}};
    }
    return out;
}

// False means that there is no server to act on.
bool ApplyBackend(GameHost& game, const ScriptCommand& c) {
    auto* server = game.backendServer();
    if (!server) return false;
    // Only the value "on" takes the server offline; another value brings it back. For "fail" the
    // general number fields are reused: seconds 0.5 with number 1123 makes half of the calls fail
    // with code 1123.
    if (c.text == "offline")
        server->SetOffline(c.value == "on");
    else if (c.text == "fail")
        server->SetFailRate(c.seconds, static_cast<int>(c.number));
    else if (c.text == "latency")
        server->SetLatencyMillis(static_cast<int>(c.number));
    else if (c.text == "time-offset")
        server->SetTimeOffsetSeconds(c.number);
    else if (c.text == "remote-config")
        server->SetRemoteConfig(c.key, c.value);
    return true;
}

}  // namespace tolvanne::host

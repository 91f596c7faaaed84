/*
 * Runs PlayfabManager against the loopback backend of BackendTest, covering the device id file,
 * login, server time and Game Center linking. The device id decides which account a login reaches:
 * it is kept in memory and on disk, and ForgetDeviceId() drops only the memory copy, which is how
 * the tests imitate a later start. Requests are answered while frames run, so a test starts a
 * call, runs Settle() and then checks the static player id, the captured log and the server's own
 * state. Tests that need a moment between two answers run single frames instead.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/NrbfStringRecord.h"
#include "engine/ui/Text.h"
#include "framework/save/BackendTestFixture.h"
#include "framework/startup/IGameCenterPlayer.h"
#include "framework/startup/LoadingSequenceManager.h"
#include "framework/startup/LoadingSequenceProxy.h"
#include "framework/startup/PlayerIDGetter.h"

using namespace tolvanne;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that byte counts and comparisons are exact. A missing file gives an
// empty string, which fails a comparison with expected content instead of stopping the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayfabManagerTest : public backendtest::BackendTest {};

TEST_F(PlayfabManagerTest, DeviceIdIsWrittenOnceAndReadBackWithoutEverBeingLogged) {
    const std::string path = PlayfabManager::DeviceIdFilePath();
    EXPECT_EQ(path, folder / "dataid.pfid");  // beside the data folder, as installed games have it
    const std::string id = PlayfabManager::DeviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 36u);
    const std::string bytes = ReadFile(path);
    // The 36 characters of the id plus 24 bytes of record framing.
    EXPECT_EQ(bytes.size(), 60u);
    EXPECT_EQ(engine::NrbfStringRecord::Read(bytes), id);
    EXPECT_TRUE(Logged("Playfab id not found on disk. File path: " + (folder / "data")));

    PlayfabManager::ForgetDeviceId();  // a later start
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifier(), id);
    EXPECT_TRUE(Logged("Found playfab id on disk at path: " + (folder / "data")));
    // Searches each captured message, including those from the second read, for the id itself; the
    // log may name the path but not the value.
    for (const auto& m : log.messages()) EXPECT_EQ(m.find(id), std::string::npos) << m;
}

TEST_F(PlayfabManagerTest, ADamagedIdFileIsMovedAsideNeverDeletedAndANewIdMade) {
    const std::string path = PlayfabManager::DeviceIdFilePath();
    // By the same 24-byte framing, a record of "abc" takes 27 bytes, so cutting it at 20 leaves a
    // file that starts like a record but cannot be read as one.
    const std::string junk = engine::NrbfStringRecord::Write("abc").substr(0, 20);
    std::ofstream(path, std::ios::binary) << junk;
    const std::string id = PlayfabManager::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(ReadFile(path + ".damaged"), junk);
    EXPECT_EQ(engine::NrbfStringRecord::Read(ReadFile(path)), id);
    EXPECT_EQ(log.count(engine::LogType::Error), 1u);
    EXPECT_TRUE(Logged("holds no id; moved to " + path + ".damaged"));

    // A second damaged file keeps the first one aside too.
    std::ofstream(path, std::ios::binary) << "x";
    // Without this the id still in memory would be returned and the new damaged file would not be
    // looked at.
    PlayfabManager::ForgetDeviceId();
    PlayfabManager::DeviceUniqueIdentifier();
    EXPECT_EQ(ReadFile(path + ".damaged"), junk);
    // The plain .damaged name is already taken, so the second file gets a numbered suffix and the
    // first keeps its content.
    EXPECT_EQ(ReadFile(path + ".damaged-1"), "x");
}

TEST_F(PlayfabManagerTest, AnUnwritableIdFileGivesOneIdForTheWholeRun) {
    // The id file sits beside the data folder, here in missing/deeper, which does not exist, so
    // writing it must fail.
    engine::Application::settings().persistentDataPath = folder / "missing/deeper/data";
    const std::string id = PlayfabManager::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(Logged("[PlayfabManager] The device id file could not be written"));
    // Nothing reached the disk, so the equal answer can only come from memory. A fresh id on each
    // call would make each login look like another device.
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifier(), id);
    EXPECT_FALSE(fs::exists(PlayfabManager::DeviceIdFilePath()));
    EXPECT_FALSE(fs::exists(PlayfabManager::DeviceIdFilePath() + ".tmp"));
}

TEST_F(PlayfabManagerTest, LoginAsAStartUpElementCreatesTheAccountAndProvidesTheClock) {
    auto* sequence = engine::GameObject::Create("Sequence")->AddComponent<LoadingSequenceManager>();
    auto* go = engine::GameObject::Create("PlayfabManager");
    auto* manager = go->AddComponent<PlayfabManager>();
    // The stage can be set after the component is added because the loading sequence waits a frame
    // before it begins.
    go->AddComponent<LoadingSequenceProxy>()->stage = LoadingStage::Primary;
    std::vector<bool> completed;
    manager->onLoginCompleted.Add([&](bool ok) { completed.push_back(ok); });
    int finished = 0;
    sequence->onLoadingSequenceFinished.Add([&] { ++finished; });
    Settle();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(completed, std::vector<bool>{true});
    EXPECT_TRUE(PlayfabManager::Initialized());
    EXPECT_EQ(backend.server->AccountCount(), 1);
    const std::string player = PlayfabManager::PlayfabPlayerId;
    EXPECT_EQ(player.size(), 16u);
    // The message has no space between "id" and the player id, so the expected text must not have
    // one either.
    EXPECT_TRUE(Logged("[PlayfabManager]: Player is logged into PlayFab with id" + player));
    EXPECT_TRUE(Logged("<color=green>[Set DTD ID]</color> " + player));
    EXPECT_EQ(UnifiedTimeController::GetCurrentTimestamp(), e.clock().utcNowSeconds());
    EXPECT_EQ(manager->currentConnectionFails, 0);

    // The next start, with the same id file, finds the same account.
    engine::Object::DestroyImmediate(go);
    PlayfabManager::ForgetDeviceId();
    LoggedIn();
    EXPECT_EQ(PlayfabManager::PlayfabPlayerId, player);
    // The id was read back from the file, so the server still has one account; a newly made id
    // would have created a second.
    EXPECT_EQ(backend.server->AccountCount(), 1);
}

TEST_F(PlayfabManagerTest, FailedLoginsShowThePopupFromTheThirdAndASuccessHidesIt) {
    backend.server->SetOffline(true);
    auto* sequence = engine::GameObject::Create("Sequence")->AddComponent<LoadingSequenceManager>();
    auto* go = engine::GameObject::Create("PlayfabManager");
    auto* manager = go->AddComponent<PlayfabManager>();
    go->AddComponent<LoadingSequenceProxy>()->stage = LoadingStage::Primary;
    int finished = 0;
    sequence->onLoadingSequenceFinished.Add([&] { ++finished; });
    std::vector<std::pair<int, bool>> seen;  // failures and popup after each attempt
    // Records the state from inside the completion event, so the failure count and the popup must
    // already be up to date when listeners run.
    manager->onLoginCompleted.Add([&](bool) {
        seen.push_back({manager->currentConnectionFails, ConnectionFailurePopup::visible});
    });
    Settle();
    // The first attempt happened in the Settle() above; two retries bring the total to three, the
    // count at which the popup appears.
    for (int retry = 0; retry < 2; ++retry) {
        e.RunFor(3.1);  // the stage re-runs 3 s after each failure
        Settle();
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}}));
    EXPECT_FALSE(PlayfabManager::Initialized());
    EXPECT_TRUE(Logged("ConnectionError"));
    // An unreachable server sends no HTTP answer, so the code is 0, unlike the 503 of a server
    // that answers with an error.
    EXPECT_TRUE(Logged("error.HttpCode 0"));
    EXPECT_EQ(finished, 0);

    backend.server->SetOffline(false);
    e.RunFor(3.1);
    Settle();
    // The sequence did not finish during the failures; it finishes once, after the first login
    // that succeeds.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ConnectionFailurePopup::visible);
    EXPECT_EQ(manager->currentConnectionFails, 0);
    EXPECT_TRUE(PlayfabManager::Initialized());
}

TEST_F(PlayfabManagerTest, ServerTimeCorrectsTheClockAndListenersReadTheNewOffset) {
    backend.server->SetTimeOffsetSeconds(120);
    auto* manager = MakeManager();
    std::vector<std::int64_t> readInside;
    // Stores the manager's time minus the server's. If the event came before the offset was set,
    // this would be -120 instead of 0.
    manager->onServerTimeAcquired.Add(
        [&](std::int64_t server) { readInside.push_back(manager->GetCurrentTimestamp() - server); });
    manager->BeginLoading(0, nullptr, nullptr);
    // A single frame rather than Settle(), which would also deliver the time answer and skip the
    // state checked next.
    e.RunFrame(1.0 / 60);  // the login answer; the time request goes out now
    ASSERT_TRUE(manager->IsConnected);
    EXPECT_EQ(manager->GetCurrentTimestamp(),
              e.clock().utcNowSeconds());  // before the answer: the device time
    Settle();
    EXPECT_EQ(manager->serverTimeOffset, 120);
    EXPECT_EQ(manager->GetCurrentTimestamp(), e.clock().utcNowSeconds() + 120);
    EXPECT_EQ(UnifiedTimeController::GetCurrentTimestamp(), e.clock().utcNowSeconds() + 120);
    EXPECT_EQ(readInside, std::vector<std::int64_t>{0});  // the offset was set before the event
}

TEST_F(PlayfabManagerTest, ResumeRefreshesTheServerTimeOnlyWhileLoggedIn) {
    auto* idle = MakeManager();
    e.SetApplicationPaused(true);
    e.SetApplicationPaused(false);
    // The idle manager has not logged in, so resuming sends no request.
    EXPECT_EQ(backend.client->requestsInFlight(), 0);
    engine::Object::DestroyImmediate(idle->gameObject());

    auto* manager = LoggedIn();
    // Set after the login, which saw an offset of 0, so -300 can only come from the request made
    // on resume.
    backend.server->SetTimeOffsetSeconds(-300);
    e.SetApplicationPaused(true);
    e.clock().advance(3600);
    e.SetApplicationPaused(false);
    // No frame has run since the resume, so the request is sent from the resume call itself.
    EXPECT_EQ(backend.client->requestsInFlight(), 1);
    Settle();
    // The hour spent paused does not show here: the offset is the difference between server and
    // device time, and both moved on.
    EXPECT_EQ(manager->serverTimeOffset, -300);
}

TEST_F(PlayfabManagerTest, AServerTimeErrorIsLoggedAndKeepsTheOffset) {
    backend.server->SetTimeOffsetSeconds(60);
    auto* manager = LoggedIn();
    ASSERT_EQ(manager->serverTimeOffset, 60);
    // Had the failed answer been used, the offset would have become 500; staying at 60 shows that
    // the old value was kept.
    backend.server->SetTimeOffsetSeconds(500);
    backend.server->SetFailRate(1, 1123);
    manager->UpdateServerTime();
    Settle();
    EXPECT_EQ(manager->serverTimeOffset, 60);
    EXPECT_TRUE(Logged("[Playfab] Failed to get server time.\n"));
    EXPECT_TRUE(Logged("ServiceUnavailable"));
    EXPECT_TRUE(Logged("error.HttpCode 503"));
}

TEST_F(PlayfabManagerTest, ANewManagerReplacesTheEarlierOneAndThePlayerIdShowsInTheText) {
    auto* first = MakeManager("First");
    auto* second = MakeManager("Second");
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(PlayfabManager::instance.get(), second);
    EXPECT_FALSE(engine::GameObject::Find("First"));
    (void)first;

    auto* text = engine::GameObject::Create("Text")->AddComponent<engine::Text>();
    auto* before = engine::GameObject::Create("Before")->AddComponent<PlayerIDGetter>();
    // Assigned after AddComponent but before the next frame, in which the text gets written.
    before->playerIDText = text;
    e.RunFrame(1.0 / 60);
    // The fixture clears the player id, so before a login only the label and its line break
    // appear.
    EXPECT_EQ(text->text(), "Player ID: \n");
    second->BeginLoading(0, nullptr, nullptr);
    Settle();
    engine::GameObject::Create("After")->AddComponent<PlayerIDGetter>()->playerIDText = text;
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(text->text(), "Player ID: \n" + PlayfabManager::PlayfabPlayerId);
}

// Stands in for the platform's player so that the test can change the sign-in state and the id
// between logins.
class FakeGameCenter : public IGameCenterPlayer {
public:
    std::string id;
    bool authenticated = false;
    std::string PlayerId() const override { return id; }
    bool IsPlayerAuthenticated() const override { return authenticated; }
};

TEST_F(PlayfabManagerTest, GameCenterLoginFallsBackToTheDeviceAndLinksThePlayer) {
    FakeGameCenter center;
    auto* manager = MakeManager();
    manager->gameCenter = &center;
    std::vector<bool> completed;
    manager->onLoginCompleted.Add([&](bool ok) { completed.push_back(ok); });

    // Not signed in: the device login, and linking is skipped.
    manager->LoginWithAppleGameCenter();
    Settle();
    EXPECT_TRUE(
        Logged("[PlayfabManager]: Apple Game Center login failed because player is not authenticated"));
    EXPECT_TRUE(Logged(
        "[PlayfabManager]: iOS device login succeed (proceeding to Apple Game Center account linking)"));
    EXPECT_TRUE(
        Logged("[PlayfabManager]: Apple Game Center linking failed because player is not authenticated"));
    const std::string devicePlayer = PlayfabManager::PlayfabPlayerId;
    EXPECT_FALSE(devicePlayer.empty());

    // Signed in, but no account for the game-center id yet: device login, then linking.
    center.authenticated = true;
    center.id = "G:12345";
    manager->LoginWithAppleGameCenter();
    Settle();
    EXPECT_TRUE(
        Logged("[PlayfabManager]: Apple Game Center login failed (proceeding with device login):\nError "
               "code: AccountNotFound"));
    EXPECT_TRUE(Logged("[PlayfabManager]: Apple Game Center account linking succeed"));
    // The fallback logs in with the same device id as before, so it reaches the same account, and
    // linking then attaches the Game Center id to it.
    EXPECT_EQ(PlayfabManager::PlayfabPlayerId, devicePlayer);

    // Now the game-center id logs straight in to the same account.
    manager->LoginWithAppleGameCenter();
    Settle();
    EXPECT_TRUE(Logged("[PlayfabManager]: Apple Game Center login succeed"));
    EXPECT_EQ(PlayfabManager::PlayfabPlayerId, devicePlayer);
    // One completion for each of the three logins, and all of them true: a failed Game Center step
    // is not reported as a failed login when the device login succeeds.
    EXPECT_EQ(completed, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(backend.server->AccountCount(), 1);

    PlayfabManager::UnlinkAppleGameCenterAccount();
    Settle();
    EXPECT_TRUE(Logged("[PlayfabManager] Unlinking Apple Game Center account succeed"));
    center.authenticated = false;
    // Without a signed-in player the call gives up at once, so its message is checked without
    // running frames.
    PlayfabManager::UnlinkAppleGameCenterAccount();
    EXPECT_TRUE(Logged(
        "[PlayfabManager] Unlinking Apple Game Center account failed cause user was not authenticated"));
}

TEST_F(PlayfabManagerTest, DeviceIdVariantsAndTheEditorGuid) {
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifierIos(), "not an iOS device");
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifierMac(), "not an Mac device");
    const std::string device = engine::SystemInfo::deviceUniqueIdentifier();
    // The Android form is the bare device identifier; the editor and unknown forms add a suffix,
    // so one machine gets a different id under each.
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifierAndroid(), device);
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifierEditor(), device + "-editor");
    EXPECT_EQ(PlayfabManager::DeviceUniqueIdentifierUnknown(), device + "-unknown");
    // Called for its side effect of writing the id file, so that DeleteGuidFile() has something to
    // remove.
    PlayfabManager::DeviceUniqueIdentifier();
    ASSERT_TRUE(fs::exists(PlayfabManager::DeviceIdFilePath()));
    PlayfabManager::DeleteGuidFile();
    EXPECT_FALSE(fs::exists(PlayfabManager::DeviceIdFilePath()));
}

}  // namespace

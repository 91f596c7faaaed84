/*
 * Checks that PlayfabSaveLoadingProvider stores a snapshot on the backend, brings it back as text
 * or bytes, and reports failures by kind. The fixture logs a manager in first and adds the
 * provider to the same game object, since saves belong to the logged-in player. Each call takes a
 * success and a failure callback that write into an Outcome, and frames must run before that is
 * read. The last test replaces the current backend client and has to put the fixture's one back.
 */
#include <memory>
#include <optional>

#include "framework/save/BackendTestFixture.h"
#include "framework/save/PlayfabSaveLoadingProvider.h"

using namespace tolvanne;

namespace {

// What the callbacks of one request reported. The optionals stay empty until their callback runs,
// so an unset failure differs from any error kind, and newPlayer is filled only by loads.
struct Outcome {
    int successes = 0;
    std::optional<bool> newPlayer;
    std::optional<ConnectionError> failure;
    std::string error;
};

class PlayfabSaveLoadingProviderTest : public backendtest::BackendTest {
protected:
    PlayfabSaveLoadingProviderTest() {
        manager = LoggedIn();
        provider = manager->gameObject()->AddComponent<PlayfabSaveLoadingProvider>();
    }
    // The returned callback holds a reference to the Outcome, which must therefore live until the
    // request has been answered.
    OnCloudLoadSuccess LoadSuccess(Outcome& o) {
        return [&o](bool isNew) {
            ++o.successes;
            o.newPlayer = isNew;
        };
    }
    OnCloudLoadFailure Failure(Outcome& o) {
        return [&o](const std::string& error, ConnectionError type) {
            o.failure = type;
            o.error = error;
        };
    }
    // Runs frames before returning, so the callbacks have written to the local Outcome while it
    // still exists.
    Outcome Save(const std::string& text) {
        Outcome o;
        provider->TrySave(
            text, [&o] { ++o.successes; }, Failure(o));
        Settle();
        return o;
    }
    Outcome LoadInto(const std::shared_ptr<std::string>& buffer) {
        Outcome o;
        provider->TryLoadStringDataIntoBuffer(buffer, LoadSuccess(o), Failure(o));
        Settle();
        return o;
    }

    PlayfabManager* manager = nullptr;
    PlayfabSaveLoadingProvider* provider = nullptr;
};

TEST_F(PlayfabSaveLoadingProviderTest, ANewAccountIsANewPlayerAndTheBufferIsLeftAlone) {
    ASSERT_TRUE(provider->IsInitialized());
    EXPECT_EQ(provider->GetSaveID(), PlayfabManager::PlayfabPlayerId);
    auto buffer = std::make_shared<std::string>("earlier text");
    const Outcome o = LoadInto(buffer);
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(o.newPlayer, true);
    // A new player has no snapshot to download, so success here does not mean that the buffer was
    // filled.
    EXPECT_EQ(*buffer, "earlier text");
}

TEST_F(PlayfabSaveLoadingProviderTest, ASavedSnapshotIsStoredPrivatelyAndReplacesTheBufferOnDownload) {
    const std::string snapshot = R"({"timestamp":100,"moduleSaveData":[{"moduleID":3,"data":"{\"a\":1}"}]})";
    EXPECT_EQ(Save(snapshot).successes, 1);
    EXPECT_EQ(backend.server->UserValue(PlayfabManager::PlayfabPlayerId, "SAVE"), snapshot);
    // Longer than the snapshot, so writing over only the beginning would leave an old tail behind.
    auto buffer = std::make_shared<std::string>("a longer text that was already in the buffer before");
    // The second round starts with the snapshot already in the buffer; appending instead of
    // replacing would double it.
    for (int twice = 0; twice < 2; ++twice) {
        const Outcome o = LoadInto(buffer);
        EXPECT_EQ(o.newPlayer, false);
        EXPECT_EQ(*buffer, snapshot);
    }
    Outcome plain;
    provider->TryLoadStringData(
        [&](const std::optional<std::string>& data, bool isNew) {
            ++plain.successes;
            plain.newPlayer = isNew;
            EXPECT_EQ(data, snapshot);
        },
        Failure(plain));
    Settle();
    EXPECT_EQ(plain.successes, 1);
}

TEST_F(PlayfabSaveLoadingProviderTest, FailuresMapToConnectivityOnlyForUnreachableOrUnavailable) {
    const struct {
        const char* what;
        std::function<void()> fault;
        ConnectionError expected;
    } cases[] = {
        {"service unavailable", [&] { backend.server->SetFailRate(1, 1123); }, ConnectionError::Connectivity},
        {"another code", [&] { backend.server->SetFailRate(1, 1000); }, ConnectionError::Undefined},
        {"unreachable", [&] { backend.server->SetOffline(true); }, ConnectionError::Connectivity},
    };
    for (const auto& c : cases) {
        // The fault stays on for both the save and the load, so the two paths must map it to the
        // same error kind.
        c.fault();
        Outcome save = Save("{}");
        EXPECT_EQ(save.successes, 0) << c.what;
        EXPECT_EQ(save.failure, c.expected) << c.what;
        auto buffer = std::make_shared<std::string>("kept");
        Outcome load = LoadInto(buffer);
        EXPECT_EQ(load.failure, c.expected) << c.what;
        EXPECT_EQ(*buffer, "kept") << c.what;
        EXPECT_FALSE(load.error.empty()) << c.what;
        // Both switches are reset whichever one the case used, so that no fault carries over into
        // the next case.
        backend.server->SetFailRate(0);
        backend.server->SetOffline(false);
    }
    EXPECT_TRUE(Logged("HttpCode 503"));
    EXPECT_TRUE(Logged("ServiceUnavailable"));
}

TEST_F(PlayfabSaveLoadingProviderTest, SpendingAddsToTheUsTallyAndErrorsAreLogged) {
    provider->RegisterSpendMoney(499);
    Settle();
    EXPECT_EQ(backend.server->BalanceOf(PlayfabManager::PlayfabPlayerId, "US"), 499);
    EXPECT_TRUE(Logged("[PlayfabSaveLoadingProvider] Registered spending money: 499"));
    backend.server->SetFailRate(1, 1123);
    provider->RegisterSpendMoney(100);
    Settle();
    // The failed call must not count: 499 stays, where a booked 100 would give 599.
    // RegisterSpendMoney takes no callbacks, so the error shows only in the log.
    EXPECT_EQ(backend.server->BalanceOf(PlayfabManager::PlayfabPlayerId, "US"), 499);
    EXPECT_TRUE(Logged("[PlayfabSaveLoadingProvider] Error while adding virtual currency: "));
}

TEST_F(PlayfabSaveLoadingProviderTest, ByteFormsCarryAsciiAndAShortBufferIsLeftUntouched) {
    EXPECT_EQ(Save("").successes, 1);  // an empty snapshot is still a snapshot
    Outcome o;
    // 0xC3 lies outside ASCII and is stored as a single '?', so three bytes go in and "a?b" comes
    // out, still three long.
    provider->TrySave(
        ByteArray{'a', 0xC3, 'b'}, [&] { ++o.successes; }, Failure(o));
    Settle();
    EXPECT_EQ(backend.server->UserValue(PlayfabManager::PlayfabPlayerId, "SAVE"), "a?b");

    std::optional<ByteArray> bytes;
    provider->TryLoadByteData([&](const std::optional<ByteArray>& data, bool) { bytes = data; }, Failure(o));
    Settle();
    EXPECT_EQ(bytes, (ByteArray{'a', '?', 'b'}));

    // Two bytes cannot hold the three stored ones. The load fails as Internal and writes nothing,
    // not even the part that would fit.
    auto shortBuffer = std::make_shared<ByteArray>(2, 'z');
    Outcome tooShort;
    provider->TryLoadByteDataIntoBuffer(shortBuffer, LoadSuccess(tooShort), Failure(tooShort));
    Settle();
    EXPECT_EQ(tooShort.successes, 0);
    EXPECT_EQ(tooShort.failure, ConnectionError::Internal);
    EXPECT_EQ(*shortBuffer, ByteArray(2, 'z'));

    auto wide = std::make_shared<ByteArray>(5, 'z');
    Outcome fits;
    provider->TryLoadByteDataIntoBuffer(wide, LoadSuccess(fits), Failure(fits));
    Settle();
    EXPECT_EQ(fits.newPlayer, false);
    // Only the first three bytes are replaced. The buffer keeps its size of five and its old tail,
    // and the callback does not tell how many bytes were written.
    EXPECT_EQ(*wide, (ByteArray{'a', '?', 'b', 'z', 'z'}));
}

TEST_F(PlayfabSaveLoadingProviderTest, TwoGamesSharingTheIdFileAndAStandaloneServerReadTheSameData) {
    // This game stores through one server; a second game with the same id file logs in through
    // another server on the same database file and downloads the snapshot.
    const std::string db = folder / "shared.db";
    backendtest::LocalBackend first(e, db);
    // From here on calls go to this server instead of the fixture's, so the manager has to log in
    // again.
    backend.client->SetCurrent(first.client.get());
    manager->BeginLoading(0, nullptr, nullptr);
    // A fixed number of frames, because Settle() watches the requests of the fixture's backend and
    // not those of this one.
    for (int i = 0; i < 5; ++i) e.RunFrame(1.0 / 60);
    ASSERT_TRUE(PlayfabManager::Initialized());
    const std::string player = PlayfabManager::PlayfabPlayerId;
    Outcome saved;
    provider->TrySave(
        "shared snapshot", [&] { ++saved.successes; }, Failure(saved));
    for (int i = 0; i < 5; ++i) e.RunFrame(1.0 / 60);
    ASSERT_EQ(saved.successes, 1);

    backendtest::LocalBackend standalone(e, db);
    standalone.client->SetCurrent(standalone.client.get());
    PlayfabManager::ForgetDeviceId();
    // Cleared so that the id compared below must come from the new login. With the device id also
    // forgotten, that login has to read the id file, as a second game would.
    PlayfabManager::PlayfabPlayerId.clear();
    manager->BeginLoading(0, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) e.RunFrame(1.0 / 60);
    EXPECT_EQ(PlayfabManager::PlayfabPlayerId, player);
    auto buffer = std::make_shared<std::string>();
    Outcome loaded;
    provider->TryLoadStringDataIntoBuffer(buffer, LoadSuccess(loaded), Failure(loaded));
    for (int i = 0; i < 5; ++i) e.RunFrame(1.0 / 60);
    EXPECT_EQ(loaded.newPlayer, false);
    EXPECT_EQ(*buffer, "shared snapshot");
    // Both extra backends are locals that end with this test, so the fixture's client is made
    // current again before they go.
    engine::backend::BackendClient::SetCurrent(backend.client.get());
}

}  // namespace

// The content-bundle start-up element against a local content server: downloads and files,
// the shared lists, popup dependencies, failures and their codes, retries, clean-up of stale
// files, and the refusals of unsafe names and addresses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/TempFolder.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BundleWriter.h"
#include "engine/bundles/SpriteAtlasManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/net/DefaultHttpClient.h"
#include "engine/net/FileServer.h"
#include "engine/platform/Application.h"
#include "events/CustomEventPopupConfig.h"
#include "framework/services/AssetBundleController.h"
#include "framework/services/AssetBundleListConfig.h"
#include "framework/utilities/SpriteDatabase.h"
#include "meta/MapBundleContent.h"
#include "support/LocalBackend.h"

using namespace tolvanne;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Two 4 by 4 sprites on the diagonal of an 8 by 8 texture; the second ends exactly at the edge, as
// 4 + 4 = 8. The width of 8 is checked again after the bundles are unloaded.
std::shared_ptr<engine::SpriteAtlas> Atlas(const std::string& name) {
    auto tex = std::make_shared<engine::Texture>(name, 8, 8);
    auto atlas = std::make_shared<engine::SpriteAtlas>(name, tex);
    atlas->Add("one", {0, 0, 4, 4});
    atlas->Add("two", {4, 4, 4, 4});
    return atlas;
}

// The answer of one run. Both members empty means that neither callback has come yet, which is
// also how a run that used up its frames looks.
struct Result {
    std::optional<int> success;
    std::optional<ConnectionError> failure;
    bool done() const { return success || failure; }
};

class AssetBundleControllerTest : public ::testing::Test {
protected:
    AssetBundleControllerTest() {
        engine::Debug::SetEchoToStderr(false);
        // The whole settings object is kept, because tests change the platform as well as the
        // path.
        saved_ = engine::Application::settings();
        engine::Application::settings().persistentDataPath = folder / "data";
        engine::Application::settings().platform = "Android";
        fs::create_directories(folder / "server");
        fs::create_directories(Bundles());
        backend.server->content().SetFolder(folder / "server");
        engine::DefaultHttpClient::Set(backend.http.get());
        MapBundleContent::Register();
        // The loaded content is static and outlives a controller, so it is emptied here and again
        // at the end to keep tests independent.
        AssetBundleController::ResetLoadedContent();
        // Left empty, so runs do not wait for a remote configuration. The test that sets a
        // function captures its own local variable, so the next fixture has to drop it.
        AssetBundleController::remoteConfigServiceFound = nullptr;
        Publish(engine::BundleWriter("sprites")
                    .AddSpriteAtlas(*Atlas("Icons"))
                    .AddSpriteBatch("IconBatch", R"({"entries": [{"name": "Star", "sprite": "Icons/one"},
                                                                   {"name": "Moon", "sprite": "Icons/two"}]})"));
        Publish(
            engine::BundleWriter("maps")
                .AddSpriteAtlas(*Atlas("Town"))
                .AddMapDefinition(
                    "Harbour",
                    R"({"creationTimestamp": 5, "buildingData": [{"perLevelSprites": ["Town/one", "Town/two"]}]})"));
        Publish(engine::BundleWriter("popup-art").AddSpriteAtlas(*Atlas("PopupArt")));
        list = e.CreateAsset<AssetBundleListConfig>("list");
        // These two are the mandatory bundles: a run that cannot get one of them fails.
        list->configData.enabledAssetBundles = {"sprites", "maps"};
        popups = e.CreateAsset<CustomEventPopupConfig>("popups");
        // Makes "popup-art" a dependency of an offer popup and so an optional bundle: it is loaded
        // when the server has it and skipped when it has not.
        popups->configData.offerEventData.push_back({{{"popup-art"}}});
        // Without this flag the popup dependencies are not added, even though the data is filled
        // in.
        popups->initialized = true;
    }
    ~AssetBundleControllerTest() override {
        // The limit is static and one test lowers it, so it is put back for the tests that follow.
        AssetBundleController::maxBundleBytes = AssetBundleController::kDefaultMaxBundleBytes;
        AssetBundleController::ResetLoadedContent();
        // The client belongs to the backend member, which is destroyed after this body, so the
        // global pointer is cleared first.
        engine::DefaultHttpClient::Set(nullptr);
        engine::Application::settings() = saved_;
    }

    std::string Bundles() const { return folder / "data/ContentBundles"; }
    void Publish(const engine::BundleWriter& writer) {
        const auto bytes = writer.Build();
        // The built bytes are read back to get the name the bundle itself carries, and the served
        // file takes that name. The two therefore cannot differ.
        auto read = engine::BundleFile::Read(bytes);
        std::string error;
        ASSERT_TRUE(writer.WriteFile(folder / ("server/" + read.contents.name), error)) << error;
    }
    // Replaces an existing file's content, and the temporary stream closes at the end of the
    // statement, so the text is on disk before the next step. The folder must already exist.
    void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }
    // Directory order is unspecified, so callers compare the result without regard to order.
    std::vector<std::string> FilesIn(const std::string& dir) const {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(dir)) out.push_back(f.path().filename().string());
        return out;
    }

    AssetBundleController* MakeController() {
        auto* c = engine::GameObject::Create("AssetBundleController")->AddComponent<AssetBundleController>();
        c->config = list;
        c->customPopupConfig = popups;
        // Both addresses lead to the same local server and differ in their last part, so the
        // recorded request paths show which platform's address was used.
        c->androidServerURL = backend.server->url() + "/android";
        c->iOSServerURL = backend.server->url() + "/ios";
        return c;
    }
    // One run of a fresh controller, as a new process would (the shared lists emptied first when
    // asked), frames until it answers (bounded).
    Result Run(bool freshProcess = false, AssetBundleController* controller = nullptr) {
        if (freshProcess) AssetBundleController::ResetLoadedContent();
        auto* c = controller ? controller : MakeController();
        Result r;
        // The id 7 comes back through the success callback, so a success of 7 shows both that the
        // callback ran and that the id was carried through.
        c->BeginLoading(
            7, [&r](int id) { r.success = id; }, [&r](int, ConnectionError error) { r.failure = error; });
        // At most 600 frames of 1/60, ten seconds of engine time. A run that never answers then
        // leaves both members empty and fails the caller's check instead of hanging the test.
        for (int i = 0; i < 600 && !r.done(); ++i) e.RunFrame(1.0 / 60);
        return r;
    }

    engine::ApplicationSettings saved_;
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    // Takes the engine, so it is declared after it and destroyed before it.
    backendtest::LocalBackend backend{e};
    AssetBundleListConfig* list = nullptr;
    CustomEventPopupConfig* popups = nullptr;
};

TEST_F(AssetBundleControllerTest, FirstRunDownloadsAndKeepsTheContentTheNextReadsItFromDisk) {
    // The sprite list is filled inside the batch, so the package sprite is already there when the
    // batch ends.
    e.BeginLifecycleBatch();
    auto* db = engine::GameObject::Create("SpriteDatabase")->AddComponent<SpriteDatabase>();
    db->spritesList.emplace_back("moon", nullptr);  // a package sprite keeps its name
    e.EndLifecycleBatch();
    EXPECT_FALSE(AssetBundleController::IsAssetBundleLoaded({"sprites"}));
    // An empty query names no bundle that could be missing, so it is true even before anything has
    // loaded.
    EXPECT_TRUE(AssetBundleController::IsAssetBundleLoaded({}));

    Result first = Run();
    ASSERT_EQ(first.success, 7);
    EXPECT_FALSE(first.failure);
    // One request per bundle: two mandatory ones and the popup dependency.
    EXPECT_EQ(backend.server->content().requests(), 3);
    EXPECT_TRUE(log.contains("[AssetBundleController::Raw] Need to download 'sprites'!"));
    EXPECT_TRUE(log.contains("[AssetBundleController] Raw Download completed! Response code: 200"));
    EXPECT_THAT(FilesIn(Bundles()), UnorderedElementsAre("sprites", "maps", "popup-art"));
    EXPECT_THAT(*AssetBundleController::LoadedAssetBundles, ElementsAre("sprites", "maps", "popup-art"));
    EXPECT_TRUE(AssetBundleController::IsAssetBundleLoaded({"maps", "popup-art"}));
    ASSERT_EQ(MapBundleContent::LoadedMaps.size(), 1u);
    EXPECT_EQ(MapBundleContent::LoadedMaps[0]->creationTimestamp, 5u);
    EXPECT_EQ(MapBundleContent::LoadedMaps[0]->buildingData[0].perLevelSprites[1]->name, "two");
    // One atlas per bundle in load order: Icons, Town, PopupArt. Index 1 used below is therefore
    // Town.
    EXPECT_EQ(AssetBundleController::LoadedSpriteAtlases.size(), 3u);
    ASSERT_EQ(AssetBundleController::LoadedSpriteDBEntries.size(), 2u);
    // The database takes the entries lower-cased, keeping a name it already had.
    EXPECT_EQ((*db)["star"], AssetBundleController::LoadedSpriteDBEntries[0].sprite);
    // The package entry was added with a null sprite, so null here means that the bundle's "Moon"
    // did not replace it. A replacement would have given the sprite Icons/two.
    EXPECT_EQ((*db)["moon"], nullptr);
    // Atlases are answered by tag; the bundles themselves are unloaded, their objects kept.
    EXPECT_EQ(engine::SpriteAtlasManager::RequestAtlas("Town"),
              AssetBundleController::LoadedSpriteAtlases[1]);
    EXPECT_FALSE(engine::SpriteAtlasManager::RequestAtlas("Nowhere"));
    // Gives the unloading frames to finish before the list of loaded bundles is checked.
    e.RunFrames(2);
    EXPECT_THAT(engine::AssetBundle::GetAllLoadedAssetBundles(), IsEmpty());
    EXPECT_EQ(AssetBundleController::LoadedSpriteAtlases[1]->GetSprite("one")->texture->width(), 8);

    // Next start: stale files in the bundle folder go, files elsewhere stay.
    Touch(Bundles() + "/retired");
    Touch(Bundles() + "/maps.part");
    Touch(folder / "data/retired");
    Touch(folder / "data/id.pfid");
    // Empties the static lists but leaves the files, so what is loaded now must come from disk.
    // The request count staying at 3 confirms it.
    Result second = Run(true);
    ASSERT_EQ(second.success, 7);
    EXPECT_EQ(backend.server->content().requests(), 3);  // nothing downloaded
    EXPECT_EQ(MapBundleContent::LoadedMaps.size(), 1u);
    EXPECT_THAT(FilesIn(Bundles()), UnorderedElementsAre("sprites", "maps", "popup-art"));
    EXPECT_TRUE(fs::exists(folder / "data/retired"));
    EXPECT_TRUE(fs::exists(folder / "data/id.pfid"));
    EXPECT_TRUE(log.contains("[AssetBundleController] To remove files: "));
    EXPECT_TRUE(log.contains("retired"));
}

TEST_F(AssetBundleControllerTest, AMandatoryBundleTheServerLacksFailsTheRunAndDeletesNothing) {
    backend.server->content().Hide("maps");
    Touch(Bundles() + "/retired");
    Result r = Run();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("[AssetBundleController] Raw Download failed!Response code: 404, for: maps"));
    // Clean-up does not happen on a failed run: the stale file that a successful start would
    // remove is still there.
    EXPECT_TRUE(fs::exists(Bundles() + "/retired"));
    EXPECT_FALSE(AssetBundleController::LoadedAssetBundles);

    // The retried run takes the bundle the failed one loaded once, not twice.
    backend.server->content().Hide("");
    // The static lists are kept on purpose, so "sprites" from the failed run is still loaded.
    Result retry = Run(false);
    ASSERT_EQ(retry.success, 7);
    // "sprites" appears once and "maps" twice: the retry repeats the failed download and does not
    // fetch again what it already has.
    EXPECT_THAT(backend.server->content().requested(),
                ElementsAre("android/sprites", "android/maps", "android/maps", "android/popup-art"));
    // Taking "sprites" a second time would give 4 atlases and 4 sprite entries instead of 3 and 2.
    EXPECT_EQ(AssetBundleController::LoadedSpriteAtlases.size(), 3u);
    EXPECT_EQ(AssetBundleController::LoadedSpriteDBEntries.size(), 2u);
    EXPECT_EQ(MapBundleContent::LoadedMaps.size(), 1u);
    EXPECT_THAT(*AssetBundleController::LoadedAssetBundles, ElementsAre("sprites", "maps", "popup-art"));
}

TEST_F(AssetBundleControllerTest, AMissingPopupDependencyIsSkippedAndReportedNotLoaded) {
    backend.server->content().Hide("popup-art");
    // A second event list names the same bundle next to an empty name. Neither adds a download, as
    // the count of 3 below shows: sprites, maps and one attempt at popup-art.
    popups->configData.gotoEventData.push_back({{{"popup-art", ""}}});  // repeated: warned, once
    Result r = Run();
    ASSERT_EQ(r.success, 7);
    EXPECT_TRUE(log.contains("Response code: 404, for: popup-art"));
    EXPECT_TRUE(log.contains("Attempted duplication of bundle loading! Ignoring..."));
    EXPECT_EQ(backend.server->content().requests(), 3);
    // The skipped bundle is left out of the list although the run succeeded, so code that needs
    // popup art has to ask IsAssetBundleLoaded first.
    EXPECT_THAT(*AssetBundleController::LoadedAssetBundles, ElementsAre("sprites", "maps"));
    EXPECT_FALSE(AssetBundleController::IsAssetBundleLoaded({"popup-art"}));
    EXPECT_TRUE(AssetBundleController::IsAssetBundleLoaded({"sprites"}));
}

TEST_F(AssetBundleControllerTest, APopupConfigNeverInitialisedAddsNoDependencies) {
    // The event data still names "popup-art", so the flag alone makes the difference here.
    popups->initialized = false;
    Result r = Run();
    ASSERT_EQ(r.success, 7);
    EXPECT_THAT(*AssetBundleController::LoadedAssetBundles, ElementsAre("sprites", "maps"));
}

TEST_F(AssetBundleControllerTest, ACorruptOrForeignFileFailsLoadingIsDeletedAndTheRetryDownloads) {
    // A file cut short (a write the device lost) fails its digest like any other.
    std::ifstream whole(folder / "server/maps", std::ios::binary);
    std::string truncated{std::istreambuf_iterator<char>(whole), {}};
    truncated.resize(truncated.size() / 2);
    // Text that is no bundle, an empty file, and the first half of a real one. The size printed on
    // a failure tells which case it was: 7, 0 or another number.
    for (const std::string& content : {std::string("garbage"), std::string(), truncated}) {
        // A pass that ended well has loaded "maps". It must be forgotten, or the planted file
        // would not be read at all.
        AssetBundleController::ResetLoadedContent();
        Touch(Bundles() + "/maps", content);
        Result r = Run();
        EXPECT_EQ(r.failure, ConnectionError::AssetBundleLoading) << content.size();
        // Deleting the file is what makes the retry work: a file left in place would be read from
        // disk again and fail again.
        EXPECT_FALSE(fs::exists(Bundles() + "/maps")) << content.size();
        Result retry = Run();
        ASSERT_EQ(retry.success, 7) << content.size();
        EXPECT_TRUE(fs::exists(Bundles() + "/maps")) << content.size();
    }
    // A server answer that is no bundle fails the same way and leaves no file.
    AssetBundleController::ResetLoadedContent();
    // Removed so that the next run has to ask the server, which now holds a page in place of the
    // bundle.
    fs::remove(Bundles() + "/sprites");
    Touch(folder / "server/sprites", "<html>not found</html>");
    Result r = Run();
    // The transfer itself succeeded, so the error is the loading one and not the downloading one.
    EXPECT_EQ(r.failure, ConnectionError::AssetBundleLoading);
    EXPECT_FALSE(fs::exists(Bundles() + "/sprites"));
}

TEST_F(AssetBundleControllerTest, AnEmptyListSucceedsWithoutDownloadsAndClearsTheFolder) {
    // The popup config still names "popup-art", yet no request is made: with no mandatory bundle
    // the run ends before the optional ones are fetched.
    list->configData.enabledAssetBundles.clear();
    // Removed by the run although the server has a bundle of this name, because the list no longer
    // asks for it.
    Touch(Bundles() + "/maps");
    Touch(folder / "data/other");
    Result r = Run();
    ASSERT_EQ(r.success, 7);
    EXPECT_TRUE(log.contains("[AssetBundleController::Raw] No bundles to load!"));
    EXPECT_EQ(backend.server->content().requests(), 0);
    EXPECT_THAT(FilesIn(Bundles()), IsEmpty());
    EXPECT_TRUE(fs::exists(folder / "data/other"));
    EXPECT_FALSE(AssetBundleController::LoadedAssetBundles);  // a run without bundles lists none
}

TEST_F(AssetBundleControllerTest, ThePlatformPicksTheServerFolderAndOthersAreRefused) {
    engine::Application::settings().platform = "IPhonePlayer";
    ASSERT_EQ(Run().success, 7);
    EXPECT_THAT(backend.server->content().requested(),
                ElementsAre("ios/sprites", "ios/maps", "ios/popup-art"));

    // Elsewhere a mandatory bundle fails as a download would; an optional one is skipped.
    engine::Application::settings().platform = "LinuxPlayer";
    // The other two files stay on disk, so "maps" is the one bundle that needs an address. The
    // platform matters for downloads and not for files already there.
    fs::remove(Bundles() + "/maps");
    Result r = Run(true);
    EXPECT_EQ(r.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("[AssetBundleController::Raw] Unsupported platform! Platform: LinuxPlayer"));
    engine::Application::settings().platform = "Android";
    // Puts "maps" back on disk, so that in the next step the optional bundle is the one that is
    // missing.
    ASSERT_EQ(Run(true).success, 7);  // fetches maps again
    engine::Application::settings().platform = "LinuxPlayer";
    fs::remove(Bundles() + "/popup-art");
    Result optionalOnly = Run(true);
    ASSERT_EQ(optionalOnly.success, 7);
    EXPECT_THAT(*AssetBundleController::LoadedAssetBundles, ElementsAre("sprites", "maps"));
}

TEST_F(AssetBundleControllerTest, UnsafeNamesAndAddressesAreRefusedLikeFailedDownloads) {
    // The name climbs out of its folder with "..", so it is refused before a path or an address is
    // built from it. The request count stays at 0.
    list->configData.enabledAssetBundles = {"../data/id.pfid"};
    Touch(folder / "data/id.pfid");
    Result name = Run();
    EXPECT_EQ(name.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("Refused bundle name '../data/id.pfid'"));
    EXPECT_EQ(backend.server->content().requests(), 0);
    EXPECT_TRUE(fs::exists(folder / "data/id.pfid"));

    list->configData.enabledAssetBundles = {"sprites"};
    auto* c = MakeController();
    // Set before BeginLoading runs. Plain http is refused here because the host is not the local
    // machine.
    c->androidServerURL = "http://content.example.com/android";
    Result address = Run(false, c);
    EXPECT_EQ(address.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("Refused content server address"));
    EXPECT_EQ(backend.server->content().requests(), 0);

    // The rule these cases pin down: https to a named host passes, plain http passes for the local
    // machine alone, and other schemes or an empty text are refused. The host is compared as a
    // whole, so one that merely begins with the loopback address fails, and so does a loopback
    // address with a user name in front.
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://content.example.com/android", true},
        {"http://127.0.0.1:8080/android", true},
        {"http://localhost/ios", true},
        {"http://[::1]:9/android", true},
        {"http://127.0.0.1.example.com/android", false},
        {"http://user@127.0.0.1/android", false},
        {"file:///etc/android", false},
        {"ftp://127.0.0.1/android", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssetBundleController::IsAllowedServerURL(c.url), c.allowed) << c.url;
}

TEST_F(AssetBundleControllerTest, ADownloadPastItsBoundStopsThereLeavesNoFileAndFailsAsADownload) {
    // A server of the test's own: it can send a body that never ends.
    engine::FileServer files(folder.path());
    ASSERT_TRUE(files.Start());
    // The real file size is the measuring point: a limit of one byte less is the largest that the
    // body still exceeds.
    const auto mapsSize = static_cast<std::int64_t>(fs::file_size(folder / "server/maps"));
    const std::int64_t kDefault = AssetBundleController::kDefaultMaxBundleBytes;
    struct Case {
        const char* what;
        const char* name;       // the bundle served too large; "popup-art" is optional
        std::int64_t setting;   // AssetBundleController::maxBundleBytes
        std::int64_t declared;  // its size in the list; 0: none
        bool endless;
        bool fails;
    };
    // Either limit can stop a download, and the lower one counts. A declared size of twice the
    // file does not raise a setting of one byte too few. A declared size equal to the file passes,
    // so the limit itself is still allowed. The endless bodies get 1 << 20, that is 1048576 bytes,
    // so that they are stopped soon.
    const Case cases[] = {
        {"past the setting", "maps", mapsSize - 1, 0, false, true},
        {"endless", "maps", 1 << 20, 0, true, true},
        {"past its declared size", "maps", kDefault, mapsSize - 1, false, true},
        {"declared past the setting", "maps", mapsSize - 1, 2 * mapsSize, false, true},
        {"as declared", "maps", kDefault, mapsSize, false, false},
        {"optional and endless", "popup-art", 1 << 20, 0, true, false},
    };
    for (const Case& c : cases) {
        // An earlier case may have left its file on disk, and a bundle found there would not be
        // downloaded, so no limit would be tested.
        for (const auto& f : fs::directory_iterator(Bundles())) fs::remove(f.path());
        // The messages are matched by text, so those of earlier cases must not be able to satisfy
        // this one.
        log.clear();
        AssetBundleController::maxBundleBytes = c.setting;
        // As the remote value brings it; a list without sizes reads as before.
        const std::string sizes = c.declared > 0 ? R"(,"bundleSizes":[{"name":")" + std::string(c.name) +
                                                       R"(","bytes":)" + std::to_string(c.declared) + "}]"
                                                 : "";
        ASSERT_TRUE(list->Deserialize(R"({"enabledAssetBundles":["maps"])" + sizes + "}")) << c.what;
        // The server is shared by the cases, so an endless body set for one would otherwise still
        // be served in the next.
        files.ClearFaults();
        if (c.endless) files.SetEndless(std::string("/server/") + c.name, true);
        auto* controller = MakeController();
        // This server's root is the temporary folder, so the published files lie under "/server",
        // the same prefix SetEndless was given.
        controller->androidServerURL = files.url() + "/server";
        Result r = Run(true, controller);
        const std::string name = c.name;
        if (c.fails) {
            EXPECT_EQ(r.failure, ConnectionError::AssetBundleDownloading) << c.what;
            EXPECT_FALSE(r.success) << c.what;
            EXPECT_TRUE(log.contains("[AssetBundleController] Download of '" + name + "' stopped: "))
                << c.what;
            // The code is 0 and not an HTTP status, although the server had begun to answer: the
            // controller broke off the transfer itself.
            EXPECT_TRUE(log.contains("Raw Download failed!Response code: 0, for: " + name)) << c.what;
        } else {
            EXPECT_EQ(r.success, 7) << c.what;
        }
        // Success of the run and loading of the bundle are separate things. The optional endless
        // case has fails false and endless true, so the run answers 7 while popup-art is neither
        // loaded nor on disk.
        const bool loaded = !c.fails && !c.endless;
        EXPECT_EQ(AssetBundleController::IsAssetBundleLoaded({name}), loaded) << c.what;
        EXPECT_EQ(fs::exists(Bundles() + "/" + name), loaded) << c.what;
        // Holds for the successful case too: the partial file is gone whether the download was
        // completed or stopped.
        EXPECT_FALSE(fs::exists(Bundles() + "/" + name + ".part")) << c.what;
    }
}

TEST_F(AssetBundleControllerTest, TheBackendsFaultsReachTheContentServer) {
    // A rate of 1.0 fails the first request already, so the log names "sprites" and the run goes
    // no further.
    backend.server->SetFailRate(1.0);
    Result r = Run();
    EXPECT_EQ(r.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("Response code: 503, for: sprites"));
    // Cleared before going offline, so the second run shows that fault alone: code 0 for no
    // response, against 503 for a server that answered with an error.
    backend.server->SetFailRate(0);
    backend.server->SetOffline(true);
    Result offline = Run();
    EXPECT_EQ(offline.failure, ConnectionError::AssetBundleDownloading);
    EXPECT_TRUE(log.contains("Response code: 0, for: sprites"));
    backend.server->SetOffline(false);
    EXPECT_EQ(Run().success, 7);
}

TEST_F(AssetBundleControllerTest, LoadingWaitsForThePublisherCoresRemoteConfiguration) {
    bool found = false;
    // Captures the flag by reference, so the test can let the waiting run continue just by setting
    // it.
    AssetBundleController::remoteConfigServiceFound = [&found] { return found; };
    auto* c = MakeController();
    Result r;
    // Started by hand and not through Run, because the state has to be checked while the run is
    // still waiting.
    c->BeginLoading(
        7, [&r](int id) { r.success = id; }, [&r](int, ConnectionError error) { r.failure = error; });
    e.RunFor(3);
    EXPECT_FALSE(r.done());
    // No request after three seconds shows that the wait comes before the first download and not
    // merely before the answer.
    EXPECT_EQ(backend.server->content().requests(), 0);
    found = true;
    for (int i = 0; i < 600 && !r.done(); ++i) e.RunFrame(1.0 / 60);
    EXPECT_EQ(r.success, 7);
}

}  // namespace

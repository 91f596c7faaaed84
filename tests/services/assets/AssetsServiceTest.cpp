// The assets service against the loopback server: temporary and configured downloads, variant and
// server choice, streaming-assets and older-location copies, texture and bundle loads, refusals
// and the mended outcomes (402, one Finished on cancel, decode failures, extensions, errors).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/bundles/BundleWriter.h"
#include "engine/render/Texture.h"
#include "services/assets/AssetFileDownloadRequest.h"
#include "services/assets/AssetsTestSupport.h"
#include "services/assets/AssetsUtility.h"

using Palvorn::Assets::AssetRequestState;
using Palvorn::Assets::AssetsUtility;
using Palvorn::Assets::IAssetFileDownloadRequest;
using Palvorn::Assets::IBundleRequest;
using Palvorn::Assets::ITextureRequest;

namespace {

// Resources: "logo" (an image, one variant), "art" with variants sd and hd (hd on its own server),
// "pack" (a bundle by name "pack"), "shipped" with a streaming-assets copy, "moved" with a copy
// at its older location.
const char* kSection =
    R"({"timeout":60000,"temporaryResourcesRetention":7,"serverConfig":{"url":"SERVER"},"resources":[
  {"identifier":"logo","defaultVariant":{"serverRelativePath":"/img/logo.png","requiredVersion":1},"variants":[]},
  {"identifier":"art","variants":[
     {"identifier":"sd","serverRelativePath":"art-sd.png","requiredVersion":1},
     {"identifier":"hd","serverRelativePath":"art-hd.png","requiredVersion":1,"customServerConfig":{"url":"SERVER/other"}},
     {"identifier":"empty","serverRelativePath":"art-sd.png","customServerConfig":{"url":""}}]},
  {"identifier":"pack","defaultVariant":{"serverRelativePath":"pack.bundle","resourceName":"pack"},"variants":[]},
  {"identifier":"shipped","defaultVariant":{"serverRelativePath":"s.png","requiredVersion":2,
     "streamingAssetsPath":"Shipped/s.png","versionInStreamingAssets":3},"variants":[]},
  {"identifier":"moved","defaultVariant":{"serverRelativePath":"old/m.png","requiredVersion":1},"variants":[]},
  {"identifier":"bad","defaultVariant":{"identifier":"../up","serverRelativePath":"x.png"},"variants":[]}
]})";

class AssetsServiceTest : public ::testing::Test, protected assetstest::AssetsFixture {
protected:
    // The images differ in width, so a test can tell from a loaded texture which file it came
    // from. The hd image lies under "other" because that variant's own server address ends there.
    AssetsServiceTest() {
        Serve("img/logo.png", assetstest::Png(4, 3));
        Serve("art-sd.png", assetstest::Png(2, 2));
        Serve("other/art-hd.png", assetstest::Png(8, 8));
        Serve("photo.jpg", assetstest::Jpeg(5, 7));
        Serve("pack.bundle", Bundle("pack"));
    }
    // Builds a real bundle in memory with one map definition; the bytes are copied into a string
    // to serve as a response body.
    static std::string Bundle(const std::string& name) {
        const auto bytes = engine::BundleWriter(name).AddMapDefinition("map", R"({"name":"m"})").Build();
        return std::string(bytes.begin(), bytes.end());
    }
    // What the callbacks of one file download reported. If done stays false, neither the success
    // nor the failure callback has run.
    struct FileOutcome {
        bool done = false;
        bool succeeded = false;
        std::shared_ptr<IAssetFileDownloadRequest> request;
        std::vector<float> progress;
    };
    // Starts a download and returns at once with the record its callbacks will fill. The outcome
    // may already be complete on return, when the cache answers or the request is refused;
    // otherwise the test has to pump until done is set.
    FileOutcome* Download(const std::string& resource, std::optional<std::string> variant = {}) {
        auto* out = &outcomes.emplace_back();
        // The end callbacks replace the whole record, so they pass the progress collected so far
        // back in to keep it.
        service->DownloadResource(
            resource, variant, [out](float p) { out->progress.push_back(p); },
            [out](const std::shared_ptr<IAssetFileDownloadRequest>& r) {
                *out = {true, true, r, out->progress};
            },
            [out](const std::shared_ptr<IAssetFileDownloadRequest>& r) {
                *out = {true, false, r, out->progress};
            });
        return out;
    }
    // The same for a URL that is not in the configuration, where the caller gives the required
    // version.
    FileOutcome* DownloadTemp(const std::string& url, unsigned version = 1) {
        auto* out = &outcomes.emplace_back();
        service->DownloadTemporaryResource(
            url, version, [out](float p) { out->progress.push_back(p); },
            [out](const std::shared_ptr<IAssetFileDownloadRequest>& r) {
                *out = {true, true, r, out->progress};
            },
            [out](const std::shared_ptr<IAssetFileDownloadRequest>& r) {
                *out = {true, false, r, out->progress};
            });
        return out;
    }
    // A deque, because the callbacks and the tests hold pointers to elements, and adding at the
    // end of a deque leaves those valid. A vector could move them.
    std::deque<FileOutcome> outcomes;
};

TEST_F(AssetsServiceTest, TemporaryResourcesDownloadOnceAndComeFromTheCacheAfter) {
    Start(kSection);
    // Refused before a request object exists, so the failure callback gets null, after a single
    // progress value of 1.
    auto* empty = DownloadTemp("");
    EXPECT_TRUE(empty->done);
    EXPECT_FALSE(empty->request);
    EXPECT_EQ(empty->progress, std::vector<float>{1.f});
    EXPECT_TRUE(log.contains("Invalid url ``."));

    const std::string url = server.url() + "/img/logo.png";
    auto* first = DownloadTemp(url);
    ASSERT_TRUE(Pump([&] { return first->done; }));
    ASSERT_TRUE(first->succeeded) << first->request->Error();
    // The record exists by now, so the utility returns the name with ".png". Cutting the last 4
    // characters gives the base shared by the image and its ".meta".
    const std::string base = AssetsUtility::GetTemporaryCachePathForUrl(url).substr(
        0, AssetsUtility::GetTemporaryCachePathForUrl(url).size() - 4);
    // DownloadedFileLocation is relative to the data folder, while DestinationPath, checked
    // further down, is the full path.
    EXPECT_EQ(first->request->DownloadedFileLocation(), base + ".png");
    EXPECT_EQ(ReadData(base + ".png"), assetstest::Png(4, 3));
    EXPECT_EQ(ReadData(base + ".meta"), R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})");
    EXPECT_TRUE(log.contains("Downloading resource \"" + url + "\" from remote server..."));

    auto* again = DownloadTemp(url);  // answered at once, no request
    EXPECT_TRUE(again->done && again->succeeded);
    EXPECT_EQ(again->progress, std::vector<float>{1.f});
    // Status 0 shows that no HTTP exchange took place; the server's request count below confirms
    // it.
    EXPECT_EQ(again->request->StatusCode(), 0);
    EXPECT_EQ(again->request->DestinationPath(), folders.dataPath() + "/" + base + ".png");
    EXPECT_EQ(server.RequestCount("/img/logo.png"), 1);
    // The recorded version is 1, so a requirement of 1 is met and 2 is not.
    EXPECT_TRUE(service->IsTemporaryResourceUpToDate(url, 1));
    EXPECT_FALSE(service->IsTemporaryResourceUpToDate(url, 2));
    EXPECT_EQ(*service->GetCachedTemporaryResourcePath(url), folders.dataPath() + "/" + base + ".png");
    service->DeleteTemporaryResource(url);
    EXPECT_FALSE(DataExists(base + ".png"));
    EXPECT_FALSE(service->GetCachedTemporaryResourcePath(url));
}

// Each newer version of a temporary resource is downloaded over the stale pair, by either entry
// point: the file and its ".meta" keep their names (a new type's extension replaces the old
// file), so the next request finds it up to date; a failed download leaves no file unnamed.
TEST_F(AssetsServiceTest, AStaleTemporaryCopyIsReplacedUnderTheSameNames) {
    Start(kSection);
    const std::string path = "/img/logo.png";
    const std::string url = server.url() + path;
    // This variant of the path never carries an extension, so it stays the same while the recorded
    // type changes between steps.
    const std::string base = AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    // Lists the temporary folder so that leftovers show up too, not just the expected names. The
    // error_code overloads turn a missing folder into an empty list instead of an exception.
    const auto tempFiles = [&] {
        std::vector<std::string> names;
        std::error_code ec;  // the folder goes once it is empty
        for (std::filesystem::directory_iterator it(folders.dataPath() + "/Temp", ec), end; !ec && it != end;
             it.increment(ec))
            names.push_back("Temp/" + it->path().filename().string());
        return names;
    };
    struct Step {
        unsigned version;
        bool texture;  // through a texture load, else a file download
        const char* contentType;
        const char* extension;
    };
    // Goes up once per step although each step asks twice, so the four steps end at 4 requests for
    // 8 rounds.
    int requests = 0;
    for (const Step step : {Step{1, false, "image/png", ".png"}, Step{2, false, "image/png", ".png"},
                            Step{3, true, "image/png", ".png"}, Step{4, false, "image/jpeg", ".jpg"}}) {
        SCOPED_TRACE("version " + std::to_string(step.version));
        // The stored extension follows the served content type, not the URL: version 4 is saved as
        // ".jpg" although the address ends in ".png" and the body is unchanged.
        server.SetContentType(path, step.contentType);
        for (int round = 0; round < 2; ++round) {  // the second finds the first's copy
            // Version 3 goes through a texture load, which has to replace the stale copy and write
            // the same kind of record as a file download.
            if (step.texture) {
                std::shared_ptr<ITextureRequest> loaded;
                auto request = service->LoadTemporaryTexture(
                    url, step.version, [&](const std::shared_ptr<ITextureRequest>& r) { loaded = r; });
                ASSERT_TRUE(Pump([&] { return loaded != nullptr; }));
                EXPECT_TRUE(loaded->IsSuccessful()) << loaded->Error();
            } else {
                auto* file = DownloadTemp(url, step.version);
                ASSERT_TRUE(Pump([&] { return file->done; }));
                ASSERT_TRUE(file->succeeded) << file->request->Error();
                EXPECT_EQ(file->request->DestinationPath(), folders.dataPath() + "/" + base + step.extension);
            }
        }
        EXPECT_EQ(server.RequestCount(path), ++requests);
        // Exactly two files may remain. After version 4 this also proves that the old ".png" is
        // gone and no partial file was left.
        EXPECT_THAT(tempFiles(), ::testing::UnorderedElementsAre(base + step.extension, base + ".meta"));
        EXPECT_EQ(ReadData(base + ".meta"), R"({"fileVersion":)" + std::to_string(step.version) +
                                                R"(,"mimeType":")" + step.contentType +
                                                R"(","fileExtension":")" + step.extension + R"("})");
        EXPECT_TRUE(service->IsTemporaryResourceUpToDate(url, step.version));
    }
    // Version 4 is cached as ".jpg" at this point. The failed download of version 5 has to remove
    // both that file and its record.
    server.SetStatus(path, 404);
    auto* failed = DownloadTemp(url, 5);
    ASSERT_TRUE(Pump([&] { return failed->done; }));
    EXPECT_FALSE(failed->succeeded);
    EXPECT_EQ(tempFiles(), std::vector<std::string>{});
}

// The server names the file "/img/logo.png", but the cache names it after the resource identifier
// and adds the extension of the downloaded type.
TEST_F(AssetsServiceTest, ConfiguredImagesKeepTheirExtensionAcrossUseAndRestart) {
    Start(kSection);
    auto* first = Download("logo");
    ASSERT_TRUE(Pump([&] { return first->done; }));
    ASSERT_TRUE(first->succeeded) << first->request->Error();
    EXPECT_TRUE(DataExists("AssetBundles/logo.png"));
    EXPECT_TRUE(log.contains("Downloading resource \"logo\" from remote server..."));
    // Up to date by its recorded extension: no second download, and the restart keeps it.
    EXPECT_TRUE(service->IsResourceUpToDate("logo"));
    auto* second = Download("logo");
    EXPECT_TRUE(second->done && second->succeeded);
    EXPECT_EQ(second->request->DestinationPath(), folders.dataPath() + "/AssetBundles/logo.png");
    EXPECT_EQ(*service->GetCachedResourcePath("logo"), folders.dataPath() + "/AssetBundles/logo.png");
    // A second start over the same data folder runs the clean-up, which must recognise "logo.png"
    // as the configured "logo".
    Start(kSection);
    EXPECT_TRUE(DataExists("AssetBundles/logo.png"));
    std::shared_ptr<ITextureRequest> loaded;
    auto request =
        service->LoadTexture("logo", {}, [&](const std::shared_ptr<ITextureRequest>& r) { loaded = r; });
    ASSERT_TRUE(loaded);  // from the cache, at once
    EXPECT_TRUE(loaded->IsSuccessful());
    EXPECT_EQ(loaded->LoadedTexture()->width(), 4);
    // Still one request after a repeated download, a restart and a texture load.
    EXPECT_EQ(server.RequestCount("/img/logo.png"), 1);
    // The resource is given by identifier, and both the image and its record have to go.
    service->DeleteCachedResource("logo");
    EXPECT_FALSE(DataExists("AssetBundles/logo.png"));
    EXPECT_FALSE(DataExists("AssetBundles/logo.meta"));
}

TEST_F(AssetsServiceTest, VariantsServersAndShippedOrOlderCopies) {
    Start(kSection);
    // With several variants and no matching default there is nothing to download. The misuse is
    // raised and neither callback runs, so done stays false.
    auto* none = Download("art");  // no default variant matches
    EXPECT_FALSE(none->done);
    EXPECT_FALSE(raised.empty());
    EXPECT_NE(raised.back().find("contains at least one variant. None from default variants were found."),
              std::string::npos);
    // Makes "hd" the choice for later calls that name no variant; the request for "sd" below still
    // overrides it.
    service->AddDefaultVariant("hd");
    auto* hd = Download("art");
    ASSERT_TRUE(Pump([&] { return hd->done; }));
    EXPECT_TRUE(hd->succeeded);
    EXPECT_EQ(server.RequestCount("/other/art-hd.png"), 1);  // the variant's own server
    EXPECT_TRUE(DataExists("AssetBundles/art/hd.png"));
    auto* sd = Download("art", "sd");
    ASSERT_TRUE(Pump([&] { return sd->done; }));
    EXPECT_EQ(server.RequestCount("/art-sd.png"), 1);  // the node's server
    auto* empty = Download("art", "empty");            // an empty custom address: the node's server
    ASSERT_TRUE(Pump([&] { return empty->done; }));
    // The "empty" variant shares its server path with "sd" but has its own cache path, so the file
    // is fetched a second time.
    EXPECT_EQ(server.RequestCount("/art-sd.png"), 2);
    Download("nothing");
    EXPECT_NE(raised.back().find("Could not find resource named \"nothing\" in Assets config."),
              std::string::npos);

    // The shipped copy is newer than required: used, with the warning.
    WriteStreaming("Shipped/s.png", assetstest::Png(3, 3));
    std::shared_ptr<ITextureRequest> shipped;
    service->LoadTexture("shipped", {}, [&](const std::shared_ptr<ITextureRequest>& r) { shipped = r; });
    ASSERT_TRUE(shipped && shipped->IsSuccessful());
    EXPECT_EQ(shipped->LoadedTexture()->width(), 3);
    EXPECT_TRUE(log.contains("version in streaming assets is higher than required."));
    EXPECT_TRUE(log.contains("Loading resource \"shipped\" from streaming assets..."));

    // A copy at the older location moves to the variant's path and loads from there.
    WriteData("AssetBundles/old/m.png", assetstest::Png(6, 1));
    WriteData("AssetBundles/old/m.png.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
    std::shared_ptr<ITextureRequest> moved;
    service->LoadTexture("moved", {}, [&](const std::shared_ptr<ITextureRequest>& r) { moved = r; });
    ASSERT_TRUE(moved && moved->IsSuccessful()) << (moved ? moved->Error() : "");
    EXPECT_TRUE(log.contains("Moving resource \"moved\" to the new path..."));
    EXPECT_TRUE(DataExists("AssetBundles/moved"));
    EXPECT_FALSE(DataExists("AssetBundles/old/m.png"));
    // The three requests are hd, sd and the "empty" variant. The shipped copy, the moved copy and
    // the unknown resource reach no server.
    EXPECT_EQ(server.TotalRequests(), 3);
}

TEST_F(AssetsServiceTest, ASecondDownloadOfAVariantIsRefusedWith402) {
    Start(kSection);
    // The stall keeps the first download open while the second request and the texture load are
    // made.
    server.SetStall("/img/logo.png", 400);
    auto* first = Download("logo");
    EXPECT_TRUE(service->IsDownloadingResource("logo"));
    // The refusal arrives before the call returns, so no pumping is needed. The first download
    // must not be disturbed by it.
    auto* second = Download("logo");
    ASSERT_TRUE(second->done);
    EXPECT_FALSE(second->succeeded);
    EXPECT_EQ(second->request->StatusCode(), 402);
    EXPECT_EQ(second->request->Error(), "Already downloading the assets resource by another request.");
    std::shared_ptr<ITextureRequest> refused;
    auto texture =
        service->LoadTexture("logo", {}, [&](const std::shared_ptr<ITextureRequest>& r) { refused = r; });
    ASSERT_TRUE(refused);  // before LoadTexture returned
    EXPECT_EQ(refused->StatusCode(), 402);
    // Idle and done together mark a load that ended without ever starting a download.
    EXPECT_EQ(refused->State(), AssetRequestState::Idle);
    EXPECT_TRUE(refused->IsDone());
    // The comparison is exact, including the space at the end of the message.
    EXPECT_EQ(refused->Error(),
              "Another request is already downloading the resource variant. Check if any request is "
              "downloading the "
              "variant before starting the download. ");
    // The slot is freed once the first download ends, and IsDownloadingResource then has to report
    // false.
    ASSERT_TRUE(Pump([&] { return first->done; }));
    EXPECT_TRUE(first->succeeded);
    EXPECT_FALSE(service->IsDownloadingResource("logo"));
}

TEST_F(AssetsServiceTest, TexturesDecodePngAndJpegAndAnythingElseFails) {
    Serve("page.png", "<html>not an image</html>");
    // Keeps just the first 200 bytes, so the image data is incomplete.
    Serve("cut.jpg", assetstest::Jpeg(16, 16).substr(0, 200));
    Start(kSection);
    // The second value is the expected width; 0 marks content that has to fail to decode.
    const std::pair<std::string, int> cases[] = {
        {"/photo.jpg", 5}, {"/img/logo.png", 4}, {"/page.png", 0}, {"/cut.jpg", 0}};
    for (const auto& [path, width] : cases) {
        std::shared_ptr<ITextureRequest> ended;
        service->LoadTemporaryTexture(server.url() + path, 1,
                                      [&](const std::shared_ptr<ITextureRequest>& r) { ended = r; });
        ASSERT_TRUE(Pump([&] { return ended != nullptr; })) << path;
        if (width > 0) {
            EXPECT_TRUE(ended->IsSuccessful()) << path << ended->Error();
            EXPECT_EQ(ended->LoadedTexture()->width(), width) << path;
        } else {
            EXPECT_FALSE(ended->IsSuccessful()) << path;
            EXPECT_FALSE(ended->LoadedTexture()) << path;
            // The download itself worked, so the status stays 200. A caller has to look at
            // IsSuccessful or Error to notice the decode failure.
            EXPECT_EQ(ended->StatusCode(), 200) << path;
            EXPECT_EQ(ended->Error(),
                      "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
        }
    }
    // A failed download finishes the load with its mapped code.
    server.SetStatus("/gone.png", 404);
    std::shared_ptr<ITextureRequest> gone;
    service->LoadTemporaryTexture(server.url() + "/gone.png", 1,
                                  [&](const std::shared_ptr<ITextureRequest>& r) { gone = r; });
    ASSERT_TRUE(Pump([&] { return gone != nullptr; }));
    // The service maps codes: the server's 404 reaches the caller as 400.
    EXPECT_EQ(gone->StatusCode(), 400);
}

// Cancelling ends the load for the caller at once, while the transfer underneath winds down later.
// The test checks both moments, so that the late report cannot trigger a second Finished or
// overwrite the 499.
TEST_F(AssetsServiceTest, ACancelledLoadFinishesOnceAndLeavesNoFile) {
    Start(kSection);
    // Long enough that the response cannot complete before the cancellation.
    server.SetStall("/img/logo.png", 2000);
    int finished = 0, progressed = 0;
    std::shared_ptr<ITextureRequest> last;
    auto request = service->LoadTexture(
        "logo", {},
        [&](const std::shared_ptr<ITextureRequest>& r) {
            ++finished;
            last = r;
        },
        [&](const std::shared_ptr<ITextureRequest>&) { ++progressed; });
    ASSERT_TRUE(request);
    EXPECT_EQ(request->State(), AssetRequestState::Downloading);
    // Waits until the transfer has made progress, so that a running download is cancelled and not
    // one still waiting to begin.
    ASSERT_TRUE(Pump([&] { return request->Progress() > 0; }));
    service->CancelDownload("logo");
    // Checked without pumping, so the callback must have run inside CancelDownload.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(last->StatusCode(), 499);
    EXPECT_EQ(last->Error(), "Client closed the request.");
    EXPECT_FLOAT_EQ(last->Progress(), 1.f);
    EXPECT_TRUE(service->IsDownloadingResource("logo"));  // until the cancelled download reports
    // Pumping lets the cancelled download report. After that the variant is free again, and the
    // finished count must still be 1.
    ASSERT_TRUE(Pump([&] { return !service->IsDownloadingResource("logo"); }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(last->StatusCode(), 499);
    // Neither the target nor the ".part" file may stay behind.
    EXPECT_FALSE(DataExists("AssetBundles/logo"));
    EXPECT_FALSE(DataExists("AssetBundles/logo.part"));
    service->CancelDownload("logo");  // nothing runs
    EXPECT_TRUE(log.contains("There is no asset download request being active for the resource: logo."));
    // The request has already ended, so cancelling it again just logs a message.
    request->CancelDownload();
    EXPECT_TRUE(log.contains("Cannot cancel request which is currently not downloading file."));
}

// The first load downloads and reports progress over several frames. The second finds the bundle
// by its resource name and finishes inside the call, with the same bundle object.
TEST_F(AssetsServiceTest, BundlesLoadAcrossFramesOnceAndFromMemoryAfter) {
    Start(kSection);
    std::shared_ptr<IBundleRequest> first;
    std::vector<float> progress;
    service->LoadBundle(
        "pack", {}, [&](const std::shared_ptr<IBundleRequest>& r) { first = r; },
        [&](const std::shared_ptr<IBundleRequest>& r) { progress.push_back(r->Progress()); });
    ASSERT_TRUE(Pump([&] { return first != nullptr; }));
    ASSERT_TRUE(first->IsSuccessful()) << first->Error();
    EXPECT_EQ(first->Bundle()->name(), "pack");
    EXPECT_FALSE(progress.empty());
    // Its resource name is loaded: from memory before the call returns.
    std::shared_ptr<IBundleRequest> again;
    service->LoadBundle("pack", {}, [&](const std::shared_ptr<IBundleRequest>& r) { again = r; });
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsSuccessful());
    // Identity matters here: both requests have to share one loaded bundle instead of two copies.
    EXPECT_EQ(again->Bundle(), first->Bundle());
    EXPECT_TRUE(log.contains("Loading asset bundle \"pack\" from memory..."));
    // Without the name: the file's bundle is already loaded, and a non-bundle loads nothing.
    Serve("junk.bundle", "not a bundle at all");
    // Temporary loads carry no resource name, so the lookup in memory is not used. The pack file
    // is downloaded again to a temporary path and refused because that bundle is already loaded;
    // the junk file fails because it is no bundle. Both give the same error.
    for (const std::string path : {"/pack.bundle", "/junk.bundle"}) {
        std::shared_ptr<IBundleRequest> other;
        service->LoadTemporaryBundle(server.url() + path, 1,
                                     [&](const std::shared_ptr<IBundleRequest>& r) { other = r; });
        ASSERT_TRUE(Pump([&] { return other != nullptr; })) << path;
        EXPECT_FALSE(other->IsSuccessful()) << path;
        // As with textures, 200 describes the download and not the load that failed after it.
        EXPECT_EQ(other->StatusCode(), 200) << path;
        EXPECT_EQ(other->Error(),
                  "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
    }
}

// The variant identifier "../up" would lead out of the resource's folder, so both entry points
// refuse it with status 100 before contacting the server.
TEST_F(AssetsServiceTest, UnsafeCachePathsAndMissingSectionsAreRefusedWithALogLine) {
    Start(kSection);
    auto* bad = Download("bad");
    ASSERT_TRUE(bad->done);
    EXPECT_FALSE(bad->succeeded);
    EXPECT_EQ(bad->request->StatusCode(), 100);
    EXPECT_TRUE(log.contains("The cache path 'AssetBundles/bad/../up' of resource \"bad\" is refused"));
    std::shared_ptr<ITextureRequest> texture;
    service->LoadTexture("bad", {}, [&](const std::shared_ptr<ITextureRequest>& r) { texture = r; });
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->StatusCode(), 100);
    // Counts requests of any path, so it covers the file download and the texture load together.
    EXPECT_EQ(server.TotalRequests(), 0);
    // An empty server address is a misuse, raised to the caller.
    Start(
        R"({"serverConfig":{"url":""},"resources":[{"identifier":"x","defaultVariant":{"serverRelativePath":"x"},"variants":[]}]})",
        true);
    // Unlike the refusals above, this error leaves the call as an exception and no callback
    // reports it.
    EXPECT_THROW(Download("x"), std::invalid_argument);
    EXPECT_THROW(service->LoadTexture("missing"), std::invalid_argument);
    // No section: defaults and no resources.
    log.Clear();
    Start("");
    EXPECT_TRUE(log.contains("The configuration has no \"CoreAssets\" section"));
    // The default timeout, present even though no section supplied one.
    EXPECT_EQ(service->ConfigNode()->timeout, 60000);
    EXPECT_TRUE(service->ConfigNode()->resources.empty());
}

}  // namespace

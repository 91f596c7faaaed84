// The disk cache: naming and hash, the version rule, listing, deletion, moves and the start-up
// clean-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <functional>

#include "services/assets/AssetsResource.h"
#include "services/assets/AssetsTestSupport.h"
#include "services/assets/AssetsUtility.h"
#include "services/assets/Cache.h"

using Palvorn::Assets::AssetsResource;
using Palvorn::Assets::AssetsResourceVariant;
using Palvorn::Assets::AssetsUtility;
using Palvorn::Assets::Cache;

namespace {

// Tests write cache files directly through Cached and Age, then ask Cache about them or run a
// start-up over them, so no download is involved.
class AssetsCacheTest : public ::testing::Test, protected assetstest::AssetsFixture {
protected:
    // Writes a cached file the way the cache stores it, as a pair. The record's name leaves out
    // the extension: Cached("Temp/x", 1, ".png") gives Temp/x.png and Temp/x.meta, with version 1
    // and ".png" in the record.
    void Cached(const std::string& base, unsigned version, const std::string& ext = "",
                const std::string& body = "data") {
        WriteData(base + ext, body);
        // The extension is pasted into the JSON unescaped, so it must not contain quotes or
        // backslashes.
        WriteData(base + ".meta", R"({"fileVersion":)" + std::to_string(version) +
                                      R"(,"mimeType":"","fileExtension":")" + ext + "\"}");
    }
    // Sets the file's access and modification times back by whole days; 8 days are 691200 seconds.
    // Only the named file is changed, not its ".meta".
    void Age(const std::string& name, int days) {
        const std::string path = folders.dataPath() + "/" + name;
        const time_t when = time(nullptr) - static_cast<time_t>(days) * 86400;
        utimbuf times{when, when};
        // A fatal failure leaves just this helper, and the calling test goes on.
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }
};

TEST(AssetsUtilityTest, PathsAddressesAndTheUrlHash) {
    // Slashes at the joint collapse into one, and a missing one is added, so both spellings of a
    // server address work.
    EXPECT_EQ(*AssetsUtility::CombineUri("srv/", "/a/b"), "srv/a/b");
    EXPECT_EQ(*AssetsUtility::CombineUri("srv", "a"), "srv/a");
    std::string error;
    // Failure is an empty optional, with the reason written through the optional error pointer.
    EXPECT_FALSE(AssetsUtility::CombineUri("", "a", &error));
    EXPECT_EQ(error, "Server url cannot be empty.");
    EXPECT_EQ(AssetsUtility::GetFilePathInCache("/a/b"), "AssetBundles/a/b");
    AssetsResource r;
    r.identifier = "r";
    AssetsResourceVariant hd;
    hd.identifier = "hd";
    EXPECT_EQ(AssetsUtility::GetVariantCachePath(r, hd), "AssetBundles/r/hd");
    // The default variant has no identifier here, so the path ends at the resource's own name.
    EXPECT_EQ(AssetsUtility::GetVariantCachePath(r, r.defaultVariant), "AssetBundles/r");
    // The value is pinned because it is part of temporary file names. A different result would
    // make files already on disk impossible to find.
    EXPECT_EQ(AssetsUtility::LegacyStringHash("abc"), 1099313834);
    // Dots inside a name are allowed, but a segment that is "." or ".." is refused, as are empty
    // segments (a doubled or trailing slash), absolute paths and backslashes.
    const std::pair<const char*, bool> paths[] = {
        {"AssetBundles/r/hd", true},  {"Temp/logo_1.png", true},   {"", false},     {"/etc/x", false},
        {"AssetBundles/../x", false}, {"AssetBundles/./x", false}, {"a//b", false}, {"a\\b", false},
        {"AssetBundles/r/", false}};
    for (const auto& [path, safe] : paths) EXPECT_EQ(AssetsUtility::IsSafeRelativePath(path), safe) << path;
}

// The cached version is 3. Asking for 1 gives the path as up to date and logs that it is higher;
// asking for 4 still gives the path but clears the flag; an unknown URL gives no path.
TEST_F(AssetsCacheTest, TemporaryPathsFollowTheirMetaFileAndTheVersionRule) {
    EXPECT_EQ(AssetsUtility::GetTemporaryCachePathForUrl("abc"), "Temp/abc_1099313834");
    Cached("Temp/abc_1099313834", 3, ".png");
    // The same call now returns the name with ".png", because the extension comes from the record
    // and not from the URL.
    EXPECT_EQ(AssetsUtility::GetTemporaryCachePathForUrl("abc"), "Temp/abc_1099313834.png");
    bool upToDate = false;
    EXPECT_EQ(*Cache::GetCachedFilePathForUrl("abc", 1, upToDate), "Temp/abc_1099313834.png");
    EXPECT_TRUE(upToDate);
    EXPECT_TRUE(log.contains("Cached resource for URL 'abc' version is higher than required."));
    EXPECT_EQ(*Cache::GetCachedFilePathForUrl("abc", 4, upToDate), "Temp/abc_1099313834.png");  // stale
    EXPECT_FALSE(upToDate);
    EXPECT_FALSE(Cache::GetCachedFilePathForUrl("elsewhere", 1, upToDate));
    // Configured paths: the file carries the recorded extension.
    Cached("AssetBundles/logo", 2, ".png");
    // The recorded version is 2, so requirements 2 and 1 are met and 3 is not.
    EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/logo", 2));
    EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/logo", 3));
    EXPECT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/logo", 1));
    EXPECT_EQ(Cache::ResolveCachedPath("AssetBundles/logo"), "AssetBundles/logo.png");
    // The data file exists, but without a readable record its version is unknown, so it counts as
    // absent.
    WriteData("AssetBundles/broken.meta", "{not json");
    WriteData("AssetBundles/broken", "x");
    EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/broken", 1));
    EXPECT_TRUE(log.contains("Checking version of file AssetBundles/broken, but it does not exist!"));
    // A ".meta" naming an extension no download gives is damaged: its path could leave the cache.
    WriteData("AssetBundles/odd.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":"/../../x"})");
    EXPECT_FALSE(Cache::IsCachedVersionUpToDate("AssetBundles/odd", 1));
    // The recorded extension is ignored and the path comes back unchanged.
    EXPECT_EQ(Cache::ResolveCachedPath("AssetBundles/odd"), "AssetBundles/odd");
}

TEST_F(AssetsCacheTest, ListingDeletingAndMoving) {
    Cached("AssetBundles/pack", 1);
    Cached("AssetBundles/logo", 1, ".png");
    WriteData("AssetBundles/empty.meta", "");
    // The listing names data files with their extension. The ".meta" files are left out, and so is
    // an empty record that has no data file.
    auto files = Cache::GetFilesInDirectory("AssetBundles");
    // Directory order is unspecified, so the list is sorted before it is compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"AssetBundles/logo.png", "AssetBundles/pack"}));
    EXPECT_TRUE(Cache::GetFilesInDirectory("Nowhere").empty());

    Cached("Temp/x", 1, ".png");
    // With false the emptied folder stays, which the check on "Temp" below confirms.
    Cache::DeleteFile("Temp/x.png", false);  // its side file is Temp/x.meta
    EXPECT_FALSE(DataExists("Temp/x.png"));
    EXPECT_FALSE(DataExists("Temp/x.meta"));
    EXPECT_TRUE(DataExists("Temp"));

    // Both paths are given without the extension; the file and its record move together, and the
    // target folder is created.
    EXPECT_TRUE(Cache::MoveCachedFile("AssetBundles/logo", "AssetBundles/r/logo"));
    EXPECT_TRUE(DataExists("AssetBundles/r/logo.png"));
    EXPECT_TRUE(DataExists("AssetBundles/r/logo.meta"));
    EXPECT_FALSE(DataExists("AssetBundles/logo.png"));
    EXPECT_FALSE(Cache::MoveCachedFile("AssetBundles/none", "AssetBundles/r/none"));

    // With true the empty parent folders are removed as well. "r" goes, while "AssetBundles" stays
    // because "pack" is still in it.
    Cache::DeleteFile("AssetBundles/r/logo.png", true);
    EXPECT_FALSE(DataExists("AssetBundles/r"));  // emptied folders go upwards
    EXPECT_TRUE(DataExists("AssetBundles/pack"));
}

TEST_F(AssetsCacheTest, StartUpCleanUpKeepsConfiguredFilesAndPurgesTheRest) {
    Cached("AssetBundles/pack", 1);                               // configured bundle, no extension
    Cached("AssetBundles/logo", 1, ".png");                       // configured image: kept by its extension
    Cached("AssetBundles/gone/hd", 1, ".jpg");                    // not configured
    // The record is cut off, so it cannot tell that its file ends in ".png"; the clean-up still
    // has to remove that file.
    WriteData("AssetBundles/damaged.meta", "{\"fileVersion\":");  // damaged: goes with its file
    WriteData("AssetBundles/damaged.png", "x");
    Cached("Temp/fresh_1", 1, ".png");
    Cached("Temp/old_2", 1, ".png");
    // One day beyond the retention of 7 set below. The record keeps its fresh time, so the age of
    // the data file decides for both.
    Age("Temp/old_2.png", 8);
    WriteData("Temp/orphan_3.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");  // no file
    Start(R"({"timeout":60000,"temporaryResourcesRetention":7,"serverConfig":{"url":"SERVER"},"resources":[
        {"identifier":"pack","defaultVariant":{"serverRelativePath":"pack"},"variants":[]},
        {"identifier":"logo","defaultVariant":{"serverRelativePath":"logo.png"},"variants":[]}]})");
    EXPECT_TRUE(DataExists("AssetBundles/pack"));
    EXPECT_TRUE(DataExists("AssetBundles/logo.png"));
    EXPECT_FALSE(DataExists("AssetBundles/gone"));
    EXPECT_FALSE(DataExists("AssetBundles/damaged.meta"));
    EXPECT_FALSE(DataExists("AssetBundles/damaged.png"));
    EXPECT_TRUE(log.contains("Removed undefined assets resource from the cache: AssetBundles/gone/hd.jpg"));
    EXPECT_TRUE(log.contains("Damaged meta file in the assets cache: AssetBundles/damaged.meta"));
    EXPECT_TRUE(DataExists("Temp/fresh_1.png"));
    EXPECT_FALSE(DataExists("Temp/old_2.png"));
    EXPECT_FALSE(DataExists("Temp/old_2.meta"));
    EXPECT_FALSE(DataExists("Temp/orphan_3.meta"));
    EXPECT_TRUE(log.contains("Removed unused assets temporary file from the cache: Temp/old_2.png"));

    // With nothing configured, the last file goes and "AssetBundles" with it.
    Start(R"({"resources":[]})");
    EXPECT_FALSE(DataExists("AssetBundles"));
}

TEST_F(AssetsCacheTest, EveryStateAKilledDownloadLeavesReadsAsOldOrNew) {
    // The steps of a download into a configured path X that had version 1 as X.png: the body into
    // X.part, X.part renamed to X, X renamed over X.png, X.meta written for version 2 (beside, then
    // renamed). A kill after any step leaves a complete file that reads as at most the version it
    // holds: the old one, or the new one under the old record until the record follows.
    const char* section =
        R"({"resources":[{"identifier":"logo","defaultVariant":{"serverRelativePath":"l.png"},"variants":[]}]})";
    // The record a finished download of version 2 would leave.
    const std::string record2 = R"({"fileVersion":2,"mimeType":"image/png","fileExtension":".png"})";
    struct Step {
        const char* name;
        // Puts the disk into the state left by a kill after this step, starting from a complete
        // version 1.
        std::function<void()> leave;
        bool upToDateForVersion2;
        // The content expected when version 1 is required, which shows which body the old or new
        // record leads to.
        const char* readsAsVersion1;
    };
    // Each row starts again from version 1 instead of building on the row before, so it writes
    // everything that differs at that point. In "renamed into place" the new body lies beside the
    // old file, and the record's ".png" still leads to the old one.
    const Step steps[] = {
        {"body half written", [&] { WriteData("AssetBundles/logo.part", "half"); }, false, "old"},
        {"renamed into place", [&] { WriteData("AssetBundles/logo", "new"); }, false, "old"},
        {"moved over the old", [&] { WriteData("AssetBundles/logo.png", "new"); }, false, "new"},
        {"record half written",
         [&] {
             WriteData("AssetBundles/logo.png", "new");
             // The first ten characters, {"fileVers, are not valid JSON. They sit in the ".part"
             // file, so the version 1 record stays readable.
             WriteData("AssetBundles/logo.meta.part", record2.substr(0, 10));
         },
         false, "new"},
        {"record in place",
         [&] {
             WriteData("AssetBundles/logo.png", "new");
             WriteData("AssetBundles/logo.meta", record2);
         },
         true, "new"},
    };
    for (const auto& step : steps) {
        // Removes what the previous step left, so that files such as a bare "logo" cannot affect
        // this one.
        std::filesystem::remove_all(folders.dataPath() + "/AssetBundles");
        Cached("AssetBundles/logo", 1, ".png", "old");
        step.leave();
        Start(section);  // the restart
        EXPECT_FALSE(DataExists("AssetBundles/logo.part")) << step.name;
        EXPECT_FALSE(DataExists("AssetBundles/logo.meta.part")) << step.name;
        EXPECT_EQ(Cache::IsCachedVersionUpToDate("AssetBundles/logo", 2), step.upToDateForVersion2)
            << step.name;
        // Fatal, because the read below makes sense only if the file counts as cached.
        ASSERT_TRUE(Cache::IsCachedVersionUpToDate("AssetBundles/logo", 1)) << step.name;
        EXPECT_EQ(ReadData(Cache::ResolveCachedPath("AssetBundles/logo")), step.readsAsVersion1) << step.name;
    }
    EXPECT_TRUE(log.contains("Removed an unfinished download from the cache: AssetBundles/logo.part"));
}

}  // namespace

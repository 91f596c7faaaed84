/*
 * Runs the start-up step that turns a list of bundle names into loaded game content. BeginLoading
 * starts a waiting routine, which hands over to LoadingRoutine once the remote configuration is
 * there; that routine takes the bundles one at a time, from the saved file or by download, and
 * passes the bytes to LoadBundle. A run ends in Fail or in Finish, which reports success and then
 * clears the folder of files no longer in use. Content and the names already taken live in
 * process-wide statics, so they outlast the component and a retry continues where a failed run
 * stopped. Content readers have to be added before Awake.
 */
#include "framework/services/AssetBundleController.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/bundles/BundleName.h"
#include "engine/diag/Debug.h"
#include "engine/net/DefaultHttpClient.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "framework/utilities/SpriteBatch.h"

namespace tolvanne {

namespace fs = std::filesystem;

std::vector<std::shared_ptr<engine::SpriteAtlas>> AssetBundleController::LoadedSpriteAtlases;
std::vector<SpriteDatabase::Entry> AssetBundleController::LoadedSpriteDBEntries;
std::optional<std::vector<std::string>> AssetBundleController::LoadedAssetBundles;
std::string AssetBundleController::contentServerUrl;
std::int64_t AssetBundleController::maxBundleBytes = AssetBundleController::kDefaultMaxBundleBytes;
std::function<bool()> AssetBundleController::remoteConfigServiceFound;
std::function<void()> AssetBundleController::deinitializeAssets;

namespace {

// Bundles taken in this process: a retried run neither loads nor appends them again.
std::set<std::string>& takenBundles() {
    static std::set<std::string> names;
    return names;
}

// Bundles loaded and not yet unloaded (a failed run's stay until a run succeeds).
std::vector<std::shared_ptr<engine::AssetBundle>>& openBundles() {
    static std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    return bundles;
}

// The game's readers of its own bundle content, in the order added.
std::vector<IBundleContentReader*>& contentReaders() {
    static std::vector<IBundleContentReader*> readers;
    return readers;
}

// The separator goes in only once there is text before it: "a" and "b" give "a;b", and an empty
// list gives an empty string.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ";") + p;
    return out;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The file's bytes in one read; a stream copied byte by byte costs more than the bundle's parse.
void ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Opening at the end makes tellg return the file's size. A file that cannot be opened counts
    // as size -1 and goes through the fallback, which yields no bytes.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || !in.seekg(0)) {
        in.clear();
        in.seekg(0);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Keeps only what was really read, so a file that shrank after it was measured leaves no zero
    // bytes at the end.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
}
}  // namespace

// A download in flight; shared with the HTTP callback so a destroyed component is never touched.
struct AssetBundleController::Download {
    // Set by the HTTP callback, or by LoadingRoutine itself when no request is sent; the routine
    // stays suspended until then.
    bool done = false;
    // Stays 0 when nothing was sent, which LoadingRoutine treats as a failed download because it
    // is not 200.
    int status = 0;
    bool tooLarge = false;
    std::string error;
};

bool AssetBundleController::IsAssetBundleLoaded(const std::vector<std::string>& names) {
    if (names.empty()) return true;
    if (!LoadedAssetBundles) return false;
    return std::all_of(names.begin(), names.end(),
                       [](const std::string& n) { return Contains(*LoadedAssetBundles, n); });
}

// The scheme is compared in lower case only, and a name without one is refused. Plain http goes on
// to the host check, where authority "localhost:8080" is cut at the colon to "localhost" and
// accepted.
bool AssetBundleController::IsAllowedServerURL(const std::string& url) {
    std::string rest;
    bool secure = false;
    if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
        secure = true;
    } else if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // With user information before an '@', cutting at the first ':' could yield "localhost"
    // although the real host stands after the '@', so such an address is refused for both schemes.
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    if (secure) return true;
    std::string host = authority;
    // An IPv6 host has colons of its own, so it is cut after the bracket: in "[::1]:8080" the ']'
    // is at 4 and the first 5 characters, "[::1]", remain. Without a ']' the sum wraps to 0, the
    // host becomes empty and the address is refused.
    if (host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

void AssetBundleController::AddContentReader(IBundleContentReader& reader) {
    std::vector<IBundleContentReader*>& readers = contentReaders();
    if (std::find(readers.begin(), readers.end(), &reader) == readers.end()) readers.push_back(&reader);
}

// The taken names must go together with the lists. If they stayed, the next run would skip those
// bundles as already taken while their atlases and entries were gone.
void AssetBundleController::ResetLoadedContent() {
    for (IBundleContentReader* reader : contentReaders()) reader->ClearCollected();
    LoadedSpriteAtlases.clear();
    LoadedSpriteDBEntries.clear();
    LoadedAssetBundles.reset();
    takenBundles().clear();
    openBundles().clear();
    engine::AssetBundle::UnloadAllAssetBundles();
}

// Sets the folder the loading routine reads from and registers the asset readers before a bundle
// is opened. RegisterBundleReaders is called here only for readers added so far, whereas
// LoadBundle hands bundles to whichever readers are listed by then.
void AssetBundleController::Awake() {
    bundleSavingPath_ = (fs::path(engine::Application::persistentDataPath()) / kBundleFolder).string();
    for (IBundleContentReader* reader : contentReaders()) reader->RegisterBundleReaders();
    SpriteBatch::RegisterBundleReader();
    subscriptions_.Add(engine::SpriteAtlasManager::atlasRequested(), this,
                       &AssetBundleController::OnAtlasRequested);
}

void AssetBundleController::OnDestroy() {
    // The atlas handler is bound to this object, so the subscription must end with it. The static
    // content lists stay filled.
    subscriptions_.Clear();
    if (deinitializeAssets) deinitializeAssets();
}

// Answers with the first loaded atlas of that name, in loading order. When none matches, the
// request gets no answer from here.
void AssetBundleController::OnAtlasRequested(const std::string& tag,
                                             const engine::SpriteAtlasManager::Answer& answer) {
    for (const auto& atlas : LoadedSpriteAtlases) {
        if (atlas->name() == tag) {
            answer(atlas);
            return;
        }
    }
}

void AssetBundleController::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                                         OnElementLoadingFailure onFailure) {
    elementID_ = elementID;
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    StartRoutine(WaitForPublisherCore());
}

// Polls every half second without a limit on the number of tries. The wait comes after the check,
// so it also follows the successful one: a service found at the third check, after 1.0 s, starts
// the loading at 1.5 s.
engine::Routine AssetBundleController::WaitForPublisherCore() {
    for (;;) {
        const bool found = !remoteConfigServiceFound || remoteConfigServiceFound();
        co_await engine::Wait::Realtime(0.5);
        if (found) break;
    }
    loadingRoutine_ = StartRoutine(LoadingRoutine());
}

// Works in three stages: it builds the table of names, obtains each bundle in table order, then
// unloads the bundles and publishes the names. Each way out calls Fail or Finish, so the element's
// caller hears of the result.
engine::Routine AssetBundleController::LoadingRoutine() {
    const std::vector<std::string> enabled = config ? config->EnabledList() : std::vector<std::string>{};
    if (enabled.empty()) {
        engine::Debug::Log("[AssetBundleController::Raw] No bundles to load!");
        // With no active names, each regular file in the bundle folder counts as stale and is
        // deleted. LoadedAssetBundles is left as it was.
        Finish({});
        co_return;
    }
    // Waits at most 10 times 0.1 s, about one second, for the popup configuration. If it is not
    // ready by then, this run goes on without the popups' bundles.
    for (int i = 0; i < 10 && !(customPopupConfig && customPopupConfig->Inited()); ++i)
        co_await engine::Wait::Realtime(0.1);

    // name → optional: the enabled bundles must load, the popups' dependencies may fail.
    std::vector<std::pair<std::string, bool>> table;
    auto listed = [&table](const std::string& name) {
        return std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.first == name; });
    };
    for (const std::string& name : enabled)
        if (!listed(name)) table.emplace_back(name, false);
    if (customPopupConfig && customPopupConfig->Inited()) {
        for (const std::string& name : customPopupConfig->GetPopupsDependencyAssetBundles()) {
            // A name that is already enabled stays mandatory and is skipped silently; only a
            // repeat among the popups' own names is warned about. Enabled "a", "b" with popup
            // names "b", "c", "c" give a and b as mandatory, c as optional, and one warning.
            if (Contains(enabled, name)) continue;
            if (listed(name)) {
                engine::Debug::LogWarning(
                    "[AssetBundleController::CombineAssetBundlesToLoad] Attempted duplication of bundle "
                    "loading! "
                    "Ignoring...");
                continue;
            }
            table.emplace_back(name, true);
        }
    }
    // A failed run leaves its names here. They are added again through the taken set, so keeping
    // them would list them twice.
    currentlyLoadedAB_.clear();
    const std::size_t n = table.size();
    const std::size_t mandatory = static_cast<std::size_t>(
        std::count_if(table.begin(), table.end(), [](const auto& e) { return !e.second; }));

    // Kept at function scope: g++ 12 mishandles coroutine locals of a loop body that live across
    // a suspension.
    std::shared_ptr<Download> download;
    std::vector<std::uint8_t> bytes;
    std::string name, path, base;
    bool optional = false;
    for (std::size_t i = 0; i < n; ++i) {
        name = table[i].first;
        optional = table[i].second;
        // The name becomes both a file name in the bundle folder and the last part of the download
        // address, so it is checked before either is built.
        if (!engine::BundleName::IsPlain(name)) {
            engine::Debug::LogError("[AssetBundleController] Refused bundle name '" + name +
                                    "': only letters, digits, '_', '-' and '.' are taken");
            if (!optional) {
                Fail(ConnectionError::AssetBundleDownloading);
                co_return;
            }
            continue;
        }
        path = (fs::path(bundleSavingPath_) / name).string();
        std::error_code ec;
        if (takenBundles().count(name)) {
            // Taken by an earlier run of this process: its content is in the lists already.
            currentlyLoadedAB_.push_back(name);
        } else if (fs::is_regular_file(path, ec)) {
            ReadWholeFile(path, bytes);
            if (!LoadBundle(name, bytes)) {
                // Removing the file makes the next run download the bundle again instead of
                // meeting the same unusable bytes.
                DeleteFile(name);
                Fail(ConnectionError::AssetBundleLoading);
                co_return;
            }
        } else {
            engine::Debug::Log("[AssetBundleController::Raw] Need to download '" + name + "'!");
            const std::string& platform = engine::Application::platform();
            base.clear();
            if (platform == "Android") {
                base = androidServerURL;
            } else if (platform == "IPhonePlayer") {
                base = iOSServerURL;
            } else {
                engine::Debug::LogError("[AssetBundleController::Raw] Unsupported platform! Platform: " +
                                        platform);
                if (!optional) {
                    Fail(ConnectionError::AssetBundleDownloading);
                    co_return;
                }
                continue;
            }
            // A new record for each download starts with done false and status 0, so nothing
            // carries over from the bundle before.
            download = std::make_shared<Download>();
            engine::HttpClient* http = engine::DefaultHttpClient::Get();
            if (!IsAllowedServerURL(base)) {
                engine::Debug::LogError("[AssetBundleController] Refused content server address '" + base +
                                        "': https, or http on the loopback host only");
                // With done set and the status still 0, the wait below ends at once and the
                // failure branch treats this like a download without an answer.
                download->done = true;
            } else if (!http) {
                engine::Debug::LogError("[AssetBundleController] No web client to download with");
                download->done = true;
            } else {
                // Streamed into the bundle's file, which appears only once complete; the body is
                // never held in memory on its way.
                std::error_code made;
                // The overload with an error code reports a failure there instead of throwing out
                // of the coroutine.
                fs::create_directories(bundleSavingPath_, made);
                engine::HttpRequest request;
                request.url = base + "/" + name;
                request.timeout = std::chrono::milliseconds(static_cast<int>(kDownloadTimeoutSeconds * 1000));
                request.saveTo = path;
                request.maxBodyBytes = DownloadLimit(name);
                http->Send(std::move(request), [download](const engine::HttpResponse& response) {
                    download->status = response.status;
                    download->tooLarge = response.tooLarge;
                    download->error = response.error;
                    // Set last, because the routine goes on to read the other fields as soon as it
                    // sees this one.
                    download->done = true;
                });
            }
            // A plain pointer: the awaited condition must not own anything (g++ 12 may destroy
            // the awaitable's temporaries twice).
            co_await engine::Wait::Until([d = download.get()] { return d->done; });
            if (download->status == 200) {
                engine::Debug::Log("[AssetBundleController] Raw Download completed! Response code: 200");
                download.reset();
                ReadWholeFile(path, bytes);
                if (!LoadBundle(name, bytes)) {
                    DeleteFile(name);
                    Fail(ConnectionError::AssetBundleLoading);
                    co_return;
                }
            } else {
                if (download->tooLarge)
                    engine::Debug::LogError("[AssetBundleController] Download of '" + name +
                                            "' stopped: " + download->error);
                DeleteFile(name);  // another 2xx answer than 200 may have left its body there
                engine::Debug::LogError("[AssetBundleController] Raw Download failed!Response code: " +
                                        std::to_string(download->status) + ", for: " + name);
                if (!optional) {
                    Fail(ConnectionError::AssetBundleDownloading);
                    co_return;
                }
            }
        }
        // Hands control back for 0.1 s after a bundle, the last one included, when the table has
        // two or more. Entries left by a continue above skip this pause.
        if (n >= 2) co_await engine::Wait::Realtime(0.1);
    }

    // Holds by the time it is reached: each mandatory bundle has either added its name or ended
    // the run through Fail. Names of optional bundles raise the count as well.
    co_await engine::Wait::Until([this, mandatory] { return currentlyLoadedAB_.size() >= mandatory; });
    // The lists keep what was taken; the bundles themselves are not needed any more.
    for (const auto& bundle : openBundles()) bundle->UnloadAsync();
    openBundles().clear();
    // Published before Finish, so that IsAssetBundleLoaded already knows these bundles when the
    // success callback runs.
    LoadedAssetBundles = currentlyLoadedAB_;
    currentlyLoadedAB_.clear();
    Finish(*LoadedAssetBundles);
}

// Returns before touching any list when the bytes are no bundle, so a failed load leaves no
// partial content. The name is marked as taken only after the readers, atlases and sprite entries
// have been served, since a taken bundle is not opened again.
bool AssetBundleController::LoadBundle(const std::string& name, std::span<const std::uint8_t> bytes) {
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) return false;
    for (IBundleContentReader* reader : contentReaders()) reader->CollectFromBundle(*bundle);
    for (auto& atlas : bundle->LoadAllAssets<engine::SpriteAtlas>())
        LoadedSpriteAtlases.push_back(std::move(atlas));
    for (const auto& batch : bundle->LoadAllAssets<SpriteBatch>())
        LoadedSpriteDBEntries.insert(LoadedSpriteDBEntries.end(), batch->entries.begin(),
                                     batch->entries.end());
    // The assigned database goes before the shared one, and having neither is allowed. The call
    // comes after this bundle's entries have joined LoadedSpriteDBEntries.
    if (SpriteDatabase* db = spriteDB ? spriteDB.get() : SpriteDatabase::Sprite()) db->LoadFromAssetBundles();
    openBundles().push_back(std::move(bundle));
    takenBundles().insert(name);
    currentlyLoadedAB_.push_back(name);
    return true;
}

// The smaller of the setting and the declared size wins. With the default of 67108864 bytes, a
// declared 5000000 limits the download to 5000000, while a declared 100000000 leaves it at
// 67108864. No configuration, or a declared size of 0, leaves the setting alone.
std::int64_t AssetBundleController::DownloadLimit(const std::string& name) const {
    const std::int64_t setting = maxBundleBytes > 0 ? maxBundleBytes : kDefaultMaxBundleBytes;
    const std::int64_t declared = config ? config->DeclaredSize(name) : 0;
    return declared > 0 ? std::min(declared, setting) : setting;
}

void AssetBundleController::DeleteFile(const std::string& name) {
    // A missing file is no error for remove, and other failures land in the unused code instead of
    // throwing. Callers may therefore ask for a deletion without knowing whether a file was
    // written.
    std::error_code ec;
    fs::remove(fs::path(bundleSavingPath_) / name, ec);
}

// Only reports the error; the caller has to leave the routine itself. Bundles taken so far stay
// open and marked, ready for a retry.
void AssetBundleController::Fail(ConnectionError error) {
    if (onFailure_) onFailure_(elementID_, error);
}

void AssetBundleController::Finish(const std::vector<std::string>& activeBundles) {
    // Success is reported first, so the caller hears of it before the folder is cleaned, and
    // problems with old files do not turn the run into a failure.
    if (onSuccess_) onSuccess_(elementID_);

    // Only the bundle folder is looked at; it holds nothing but bundle files.
    std::error_code ec;
    std::vector<std::string> files, stale;
    // Stale names are gathered first and deleted after the loop, so the folder does not change
    // while it is being walked. A folder that does not exist sets the error code, which ends the
    // loop with no files found.
    for (fs::directory_iterator it(bundleSavingPath_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        files.push_back(it->path().string());
        const std::string name = it->path().filename().string();
        if (!Contains(activeBundles, name)) stale.push_back(name);
    }
    if (files.empty()) return;
    engine::Debug::Log("[AssetBundleController] Saved files: " + Join(files));
    if (stale.empty()) return;
    engine::Debug::Log("[AssetBundleController] To remove files: " + Join(stale));
    for (const std::string& name : stale) DeleteFile(name);
}

}  // namespace tolvanne

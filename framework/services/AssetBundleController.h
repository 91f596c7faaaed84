#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/SpriteAtlasManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscriptions.h"
#include "engine/render/SpriteAtlas.h"
#include "framework/services/AssetBundleListConfig.h"
#include "framework/services/IBundleContentReader.h"
#include "framework/services/IPopupBundleDependencies.h"
#include "framework/startup/ILoadingSequenceElement.h"
#include "framework/utilities/SpriteDatabase.h"

namespace tolvanne {

// Start-up element that loads the enabled content bundles (and those the event popups depend
// on) from their files in the bundle folder, downloading the missing ones from the content server
// (streamed into their files, bounded in size), and keeps their atlases and sprite entries (and,
// through the registered readers, the game's own content such as its maps) for the rest of the
// game. Files of bundles no longer enabled are deleted from the bundle folder.
class AssetBundleController : public engine::Component, public ILoadingSequenceElement {
public:
    // The bundle files' own folder under the persistent data path.
    static constexpr const char* kBundleFolder = "ContentBundles";
    static constexpr double kDownloadTimeoutSeconds = 30;
    // A bundle is loaded whole into memory: room for real ones (a few MB), not for whatever a
    // hostile or broken server sends.
    static constexpr std::int64_t kDefaultMaxBundleBytes = std::int64_t{64} << 20;

    // What the loaded bundles brought, for the whole process.
    static std::vector<std::shared_ptr<engine::SpriteAtlas>> LoadedSpriteAtlases;
    static std::vector<SpriteDatabase::Entry> LoadedSpriteDBEntries;
    // The bundles of the last successful run; absent before.
    static std::optional<std::vector<std::string>> LoadedAssetBundles;

    // The content server's address (its platform folders lie below it): a setting the host fills
    // before the loading scene is built.
    static std::string contentServerUrl;
    // The most bytes one bundle download takes (a setting; a value below 1 means the default). A
    // size the bundle list declares bounds that bundle within it. A longer answer, declared or
    // sent, is stopped at the bound, leaves no file and fails as a download that did not answer.
    static std::int64_t maxBundleBytes;
    // Whether the publisher core's remote-configuration service exists yet, and how to shut its
    // assets service down; the game connects both (without them the core counts as ready).
    static std::function<bool()> remoteConfigServiceFound;
    static std::function<void()> deinitializeAssets;

    // Editor fields.
    engine::Ref<AssetBundleListConfig> config;
    engine::Ref<IPopupBundleDependencies> customPopupConfig;
    bool useRawDownloadSystem = true;
    std::string androidServerURL;  // the content server's folder for each mobile platform
    std::string iOSServerURL;
    engine::Ref<SpriteDatabase> spriteDB;

    // True for no names; otherwise every name must be among the last successful run's bundles
    // (false before the first one).
    static bool IsAssetBundleLoaded(const std::vector<std::string>& names);
    // The server address for the platform: https, or http on the loopback host only.
    static bool IsAllowedServerURL(const std::string& url);
    // Forgets everything loaded in this process and unloads every bundle (tests).
    static void ResetLoadedContent();
    // A reader of the game's own bundle content, for the whole process; one added twice counts
    // once. Readers register before the controller wakes and are asked in the order added.
    static void AddContentReader(IBundleContentReader& reader);

    const std::string& bundleSavingPath() const { return bundleSavingPath_; }

    // ILoadingSequenceElement
    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    void Awake() override;
    void OnDestroy() override;

private:
    struct Download;

    engine::Routine WaitForPublisherCore();
    engine::Routine LoadingRoutine();
    // Loads the bytes as the named bundle and takes what it holds; false when they are no bundle.
    bool LoadBundle(const std::string& name, std::span<const std::uint8_t> bytes);
    std::int64_t DownloadLimit(const std::string& name) const;
    void DeleteFile(const std::string& name);
    void Fail(ConnectionError error);
    void Finish(const std::vector<std::string>& activeBundles);
    void OnAtlasRequested(const std::string& tag, const engine::SpriteAtlasManager::Answer& answer);

    int elementID_ = 0;
    OnElementLoadingSuccess onSuccess_;
    OnElementLoadingFailure onFailure_;
    std::string bundleSavingPath_;
    engine::RoutineHandle loadingRoutine_;
    std::vector<std::string> currentlyLoadedAB_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne

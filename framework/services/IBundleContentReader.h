#pragma once

namespace engine {
class AssetBundle;
}  // namespace engine

namespace tolvanne {

// Content of the downloaded bundles that a game subsystem keeps for itself (the meta map's
// definitions): the content-bundle element lets it register its asset readers, hands it every
// bundle it loads and has it forget what it kept with the rest of the loaded content.
class IBundleContentReader {
public:
    virtual ~IBundleContentReader() = default;
    virtual void RegisterBundleReaders() = 0;
    virtual void CollectFromBundle(engine::AssetBundle& bundle) = 0;
    virtual void ClearCollected() = 0;
};

}  // namespace tolvanne

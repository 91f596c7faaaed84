#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class AssetBundle;

// A bundle being loaded from a file: a slice of the file is read each frame, then the bytes are
// loaded. assetBundle() is null once done when the file was missing or not loadable.
class AssetBundleCreateRequest : public std::enable_shared_from_this<AssetBundleCreateRequest> {
public:
    static constexpr std::size_t kBytesPerFrame = 1 << 20;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    const std::string& path() const { return path_; }
    Event<AssetBundleCreateRequest*> completed;

    // Reads the next slice; finishes the load after the last one. The engine's frame calls it;
    // without a running engine the whole file is read at once.
    void Step();

private:
    friend class AssetBundle;
    explicit AssetBundleCreateRequest(std::string path);
    void Start();
    void Finish();

    std::string path_;
    std::ifstream in_;
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
    float progress_ = 0;
    bool done_ = false;
    std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine

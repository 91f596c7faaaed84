/*
 * Loads a bundle file in slices, one per frame, or in one loop when no engine runs. Start opens
 * the file and hooks Step to the frame; Step appends up to kBytesPerFrame bytes, and after the
 * last slice hands them to AssetBundle::LoadFromMemory. Success and failure both end in Finish,
 * which frees the buffer, sets done_ and only then invokes completed.
 */
#include "engine/bundles/AssetBundleCreateRequest.h"

#include <algorithm>

#include "engine/bundles/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path) : path_(std::move(path)) {}

// Kept out of the constructor because weak_from_this works only once a shared_ptr owns the
// request.
void AssetBundleCreateRequest::Start() {
    in_.open(path_, std::ios::binary | std::ios::ate);
    if (!in_) {
        Debug::LogError("[AssetBundle] Cannot open bundle file " + path_);
        Finish();
        return;
    }
    size_ = static_cast<std::size_t>(in_.tellg());
    in_.seekg(0);
    bytes_.reserve(size_);
    Engine* engine = Engine::Current();
    if (!engine) {
        while (!done_) Step();
        return;
    }
    // The hook holds the request weakly: a request nobody keeps stops reading.
    auto token = std::make_shared<int>(0);
    *token = engine->AddFrameHook(FramePhase::SceneLoad, [engine, token, weak = weak_from_this()] {
        auto self = weak.lock();
        if (self) self->Step();
        if (!self || self->done_) engine->RemoveFrameHook(*token);
    });
}

void AssetBundleCreateRequest::Step() {
    if (done_) return;
    const std::size_t want = std::min(kBytesPerFrame, size_ - bytes_.size());
    const std::size_t at = bytes_.size();
    bytes_.resize(at + want);
    // An empty file skips the read and is then refused by LoadFromMemory.
    if (want > 0 &&
        !in_.read(reinterpret_cast<char*>(bytes_.data() + at), static_cast<std::streamsize>(want))) {
        Debug::LogError("[AssetBundle] Cannot read bundle file " + path_);
        bytes_.clear();
        Finish();
        return;
    }
    // A file of 2.5 MiB takes three steps, with progress 0.36, 0.72 and 0.9; Finish then sets 1.
    progress_ = size_ == 0 ? 0.9f : 0.9f * static_cast<float>(bytes_.size()) / static_cast<float>(size_);
    if (bytes_.size() == size_) {
        bundle_ = AssetBundle::LoadFromMemory(bytes_);
        Finish();
    }
}

void AssetBundleCreateRequest::Finish() {
    in_.close();
    bytes_.clear();
    bytes_.shrink_to_fit();
    progress_ = 1;
    done_ = true;
    completed.Invoke(this);
}

}  // namespace engine

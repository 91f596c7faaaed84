/*
 * Answers requests for bundle files out of one folder on disk. Get counts and records the request
 * first, then turns it down on the hidden name, the platform, the form of the name or the resolved
 * path before it opens a file. The settings and the request list share one mutex, which Get
 * releases before it touches the disk.
 */
#include "engine/backend/ContentFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/bundles/BundleName.h"
#include "engine/diag/Debug.h"

namespace engine::backend {

namespace fs = std::filesystem;

namespace {

// Both paths canonical.
bool Inside(const fs::path& path, const fs::path& root) {
    // Compares whole path components, so /data/content2 does not count as inside /data/content,
    // and the root itself does not count either.
    auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

}  // namespace

void ContentFolder::SetFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::string ContentFolder::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

void ContentFolder::Hide(std::string name) {
    std::lock_guard lock(mutex_);
    hidden_ = std::move(name);
}

std::string ContentFolder::hidden() const {
    std::lock_guard lock(mutex_);
    return hidden_;
}

std::vector<std::string> ContentFolder::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

ContentFolder::Answer ContentFolder::Get(const std::string& platform, const std::string& name) {
    ++requests_;
    std::string folder;
    {
        // The folder is copied under the lock, so a SetFolder during the read does not change this
        // answer.
        std::lock_guard lock(mutex_);
        requested_.push_back(platform + "/" + name);
        if (name == hidden_) return {};
        folder = folder_;
    }
    // The name is only ever a plain file name inside the folder.
    if (folder.empty() || (platform != "android" && platform != "ios") || !BundleName::IsPlain(name))
        return {};
    // A link may point anywhere: only what resolves inside the folder is served.
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec) return {};
    const fs::path path = fs::canonical(root / name, ec);
    if (ec || !Inside(path, root)) {
        if (!ec)
            Debug::LogWarning("[ContentServer] Refused " + name + ": it resolves outside " + root.string());
        return {};
    }
    if (!fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets failbit on bytes, not on in, so it still answers 200; a file that cannot
    // be opened gives 500.
    if (!in) return {500, {}};
    return {200, bytes.str()};
}

}  // namespace engine::backend
